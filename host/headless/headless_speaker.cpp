#include "host/headless/headless_speaker.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace veldrim::host {

namespace {

// After the last change the file runs on this long, so that the last click and the DC block settle.
constexpr int kTailFrames = machine::kSampleRateHz / 50;

std::unique_ptr<machine::SpeakerSynth> MakeSynth(const HeadlessSpeaker::Settings& settings) {
  if (settings.audioPath.empty() && !settings.audioFile.IsPrepared()) return nullptr;
  machine::SpeakerSynth::Settings synth;
  if (settings.mute) synth.amplitude = 0;
  return std::make_unique<machine::SpeakerSynth>(synth);
}

}  // namespace

HeadlessSpeaker::HeadlessSpeaker(Settings settings)
    : settings_(std::move(settings)),
      synth_(MakeSynth(settings_)),
      engine_(synth_.get()),
      countsPerTurn_(machine::kTimerHz / settings_.turnsPerSecond),
      remainderPerTurn_(machine::kTimerHz % settings_.turnsPerSecond) {
  if (settings_.audioFile.IsPrepared()) {
    wav_.Open(std::move(settings_.audioFile), machine::kSampleRateHz);
  } else if (synth_) {
    wav_.Open(settings_.audioPath, machine::kSampleRateHz);
  }
}

HeadlessSpeaker::~HeadlessSpeaker() {
  // Unwound by a failure, the sound is not finished: the audio file is given up, not completed.
  if (std::uncaught_exceptions() == 0) Silence();
}

void HeadlessSpeaker::Sound(const machine::ToneRequest& tone, const runtime::BreakCheck& check) {
  if (silenced_) return;
  engine_.Sound(tone, check, clock_);
}

void HeadlessSpeaker::Silence() {
  if (silenced_) return;
  silenced_ = true;
  engine_.Clear();
  if (!synth_) return;
  WriteKnown(synth_->FramesKnownBy(nowCounts_) + machine::SpeakerSynth::kHalfTaps + kTailFrames);
  wav_.Close();
}

void HeadlessSpeaker::AdvanceTurn() {
  std::int64_t counts = nowCounts_ + countsPerTurn_;
  turnRemainder_ += remainderPerTurn_;
  if (turnRemainder_ >= settings_.turnsPerSecond) {
    turnRemainder_ -= settings_.turnsPerSecond;
    ++counts;
  }
  MoveTo(counts);
}

void HeadlessSpeaker::VirtualClock::Pause(std::int64_t untilCounts,
                                          const runtime::BreakCheck& check) {
  speaker_.turnRemainder_ = 0;
  speaker_.MoveTo(untilCounts);
  check();
}

void HeadlessSpeaker::MoveTo(std::int64_t counts) {
  nowCounts_ = std::max(nowCounts_, counts);
  engine_.AdvanceTo(nowCounts_);
  if (synth_ && !wav_.failed()) WriteKnown(synth_->FramesKnownBy(nowCounts_));
}

void HeadlessSpeaker::WriteKnown(std::size_t frames) {
  std::int16_t samples[1024];
  while (frames > 0) {
    const std::size_t n = std::min(frames, std::size(samples));
    synth_->Render(std::span(samples, n));
    wav_.Write(std::span<const std::int16_t>(samples, n));
    frames -= n;
  }
}

}  // namespace veldrim::host
