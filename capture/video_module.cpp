#include "capture/video_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string_view>

#include "runtime/shown_text.h"

namespace veldrim::capture {

namespace {

// The module's place relative to the program's folder: the same in the build and once installed.
constexpr std::string_view kModulePath = VELDRIM_VIDEO_MODULE;

// The folder of the running program, as the system names it.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string_view program(path, static_cast<std::size_t>(length));
  const std::size_t slash = program.rfind('/');
  return slash == std::string_view::npos ? "." : std::string(program.substr(0, slash));
}

// The module's entry point, loaded once; nothing, with the reason, when it cannot be had.
VideoModuleEntry LoadEntry(std::string& error) {
  static VideoModuleEntry entry = nullptr;
  static std::string failure;
  if (entry == nullptr && failure.empty()) {
    const std::string path = ProgramFolder() + "/" + std::string(kModulePath);
    // Bound now, so that a module that does not fit this program fails here and not mid-run.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) {
      entry = reinterpret_cast<VideoModuleEntry>(dlsym(module, kVideoModuleEntry));
    }
    if (entry == nullptr) {
      const char* reason = dlerror();
      failure = "the video recordings' module cannot be loaded (" +
                runtime::ShownText(reason != nullptr ? reason : path) + ")";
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
