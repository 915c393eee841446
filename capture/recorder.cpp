#include "capture/recorder.h"

#include <utility>

#include "capture/gif_recorder.h"
#include "capture/video_recorder.h"

namespace veldrim::capture {

std::unique_ptr<Recorder> StartRecording(OutputFile file, const RecorderSettings& settings,
                                         std::string& error) {
  if (settings.format == RecordingFormat::Gif) {
    return GifRecorder::Create(std::move(file), settings.turnsPerSecond, error);
  }
  return VideoRecorder::Create(std::move(file), settings, error);
}

}  // namespace veldrim::capture
