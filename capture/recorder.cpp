#include "capture/recorder.h"

#include <utility>

#include "capture/gif_recorder.h"
#include "capture/video_module.h"

namespace veldrim::capture {

Recorder::Recorder(OutputFile file, std::int64_t turnsPerSecond)
    : schedule_(turnsPerSecond),
      current_(std::make_unique<machine::Picture>()),
      file_(std::move(file)) {}

void Recorder::OnTurn(std::int64_t turn, const machine::Screen& screen) {
  int due = schedule_.DueAt(turn);
  if (due == 0) return;
  screen.CopyTo(*current_);
  for (; due > 0; --due) AddFrame(*current_);
}

void Recorder::OnEnd(const machine::Picture& finalPicture) {
  AddFrame(finalPicture);
  Close();
}

std::unique_ptr<Recorder> StartRecording(OutputFile file, const RecorderSettings& settings,
                                         std::string& error) {
  if (settings.format == RecordingFormat::Gif) {
    std::unique_ptr<GifRecorder> gif =
        GifRecorder::Create(std::move(file), settings.turnsPerSecond, error);
    if (gif && !gif->AddComment(settings.tags.Text(), error)) return nullptr;
    return gif;
  }
  return StartVideoRecording(std::move(file), settings, error);
}

}  // namespace veldrim::capture
