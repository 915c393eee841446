#include "capture/video_module.h"

#include <string_view>

#include "host/os/module.h"
#include "host/os/process.h"
#include "runtime/shown_text.h"

namespace veldrim::capture {

namespace {

// The module's place relative to the program's folder: the same in the build and once installed.
constexpr std::string_view kModulePath = VELDRIM_VIDEO_MODULE;

// The module's entry point, loaded once; nothing, with the reason, when it cannot be had.
VideoModuleEntry LoadEntry(std::string& error) {
  static VideoModuleEntry entry = nullptr;
  static std::string failure;
  if (entry == nullptr && failure.empty()) {
    const std::string path = os::ProgramFolder() + "/" + std::string(kModulePath);
    // Bound now, so that a module that does not fit this program fails here and not mid-run.
    std::string reason;
    void* module = os::LoadModule(path, reason);
    if (module != nullptr) {
      entry = reinterpret_cast<VideoModuleEntry>(os::FindSymbol(module, kVideoModuleEntry, reason));
    }
    if (entry == nullptr) {
      failure =
          "the video recordings' module cannot be loaded (" + runtime::ShownText(reason) + ")";
    }
  }
  error = failure;
  return entry;
}

}  // namespace

std::unique_ptr<Recorder> StartVideoRecording(OutputFile file, const RecorderSettings& settings,
                                              std::string& error) {
  const VideoModuleEntry start = LoadEntry(error);
  if (start == nullptr) {
    error = runtime::ShownText(file.path()) + ": " + error;
    return nullptr;
  }
  return std::unique_ptr<Recorder>(start(&file, &settings, &error));
}

}  // namespace veldrim::capture
