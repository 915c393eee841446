/*
 * Turns the run's callbacks into frames: the schedule says how many are due, the screen is copied
 * once, and the format's AddFrame takes that copy as often as needed. A key wait repeats the
 * picture kept at its start. After either, a failure closes the recording early.
 */
#include "capture/recorder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "capture/gif_recorder.h"
#include "capture/video_module.h"

namespace veldrim::capture {

Recorder::Recorder(OutputFile file, std::int64_t turnsPerSecond)
    : schedule_(turnsPerSecond),
      current_(std::make_unique<machine::Picture>()),
      file_(std::move(file)) {}

void Recorder::OnTurn(std::int64_t turn, const machine::Screen& screen) {
  if (stopped_) return;
  // DueAt advances the schedule, so it is asked once a turn. At 25 turns a second, turn 1 yields
  // two frames of the same picture.
  int due = schedule_.DueAt(turn);
  if (due == 0) return;
  screen.CopyTo(*current_);
  for (; due > 0; --due) AddFrame(*current_);
  StopIfFailed();
}

void Recorder::StopIfFailed() {
  if (!failed() || stopped_) return;
  // Set before the callback, so that a failure is reported once and later turns add nothing.
  stopped_ = true;
  Close();
  if (onFailure_) onFailure_(error_);
}

void Recorder::OnKeyWaitBegin(const machine::Screen& screen) {
  screen.CopyTo(*current_);
  waitBegan_ = std::chrono::steady_clock::now();
}

void Recorder::OnKeyWaitEnd() {
  std::chrono::milliseconds length = hold_.length;
  if (hold_.wallClock) {
    length = std::min(length, std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - waitBegan_));
  }
  // Rounded down to whole frames: 2000 ms gives 100, 130 ms gives 6, and under 20 ms gives none.
  const std::int64_t frames = length.count() * kRecordingFramesPerSecond / 1000;
  // A frame's share of the sound, silent with each frame held.
  constexpr std::size_t kSamplesPerFrame = machine::kSampleRateHz / kRecordingFramesPerSecond;
  static constexpr std::array<std::int16_t, kSamplesPerFrame> kSilence{};
  machine::SoundSink* const sink = sound();
  for (std::int64_t i = 0; i < frames && !failed(); ++i) {
    AddFrame(*current_);
    if (sink) sink->OnSamples(kSilence);
  }
  StopIfFailed();
}

void Recorder::OnEnd(const machine::Picture& finalPicture) {
  AddFrame(finalPicture);
  Close();
}

std::unique_ptr<Recorder> StartRecording(OutputFile file, const RecorderSettings& settings,
                                         std::string& error) {
  std::unique_ptr<Recorder> recorder;
  if (settings.format == RecordingFormat::Gif) {
    std::unique_ptr<GifRecorder> gif =
        GifRecorder::Create(std::move(file), settings.turnsPerSecond, error);
    // The comment goes in before any frame; if that fails, the recorder is destroyed on return.
    if (gif && !gif->AddComment(settings.tags.Text(), error)) return nullptr;
    recorder = std::move(gif);
  } else {
    recorder = StartVideoRecording(std::move(file), settings, error);
  }
  if (recorder) recorder->SetKeyWaitHold(settings.hold);
  return recorder;
}

}  // namespace veldrim::capture
