// The video module's entry point: a video recording started inside the module, where FFmpeg's
// libraries are linked.

#include <utility>

#include "capture/video_module.h"
#include "capture/video_recorder.h"

// NOLINTBEGIN(readability-identifier-naming)
extern "C" __attribute__((visibility("default"))) veldrim::capture::Recorder*
veldrim_start_video_recording(veldrim::capture::OutputFile* file,
                              const veldrim::capture::RecorderSettings* settings,
                              std::string* error) {
  // The same type as the loader expects, checked where both are seen.
  [[maybe_unused]] const veldrim::capture::VideoModuleEntry self = &veldrim_start_video_recording;
  return veldrim::capture::VideoRecorder::Create(std::move(*file), *settings, *error).release();
}
// NOLINTEND(readability-identifier-naming)
