#pragma once
// The video recordings, loaded only when a run records video.
// FFmpeg's libraries and the dozens of libraries their encoders stand on take tens of milliseconds
// and tens of megabytes to load, so they live in a module of their own (veldrim-video.so) that
// only a video recording loads: every other run starts as fast and as small as before.

#include <memory>
#include <string>

#include "capture/output_file.h"
#include "capture/recorder.h"

namespace veldrim::capture {

// The name of the module's one entry point, which VideoRecorder::Create stands behind.
inline constexpr const char* kVideoModuleEntry = "veldrim_start_video_recording";
using VideoModuleEntry = Recorder* (*)(OutputFile* file, const RecorderSettings* settings,
                                       std::string* error);

// Starts a video recording through the module. Gives nothing, with the reason in `error`, when the
// module cannot be loaded or the recording cannot be started.
std::unique_ptr<Recorder> StartVideoRecording(OutputFile file, const RecorderSettings& settings,
                                              std::string& error);

}  // namespace veldrim::capture
