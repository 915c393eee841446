// The run in a window, with a sound device.

#include <memory>
#include <utility>

#include "app/run_on.h"
#include "app/runs.h"
#include "app/settings_file.h"
#include "host/report.h"
#include "host/sdl/sdl_machine.h"
#include "host/sdl_sound/sdl_speaker.h"
#include "render/icon.h"

namespace veldrim::app {

namespace {

host::WindowOptions WindowOf(const Options& options) {
  host::WindowOptions window;
  window.scale = options.scale;
  window.fullscreen = options.fullscreen;
  if (!options.scaling.empty()) {
    window.scaling = options.scaling == "sharp" ? host::Scaling::Sharp : host::Scaling::Integer;
  }
  window.display = options.display;
  window.stats = options.stats;
  window.iconSize = 64;
  window.icon = render::DrawIcon(window.iconSize);
  return window;
}

class WindowBackend final : public Backend {
 public:
  using Backend::Backend;

  std::unique_ptr<machine::Speaker> MakeSpeaker() override {
    host::SdlSpeaker::Settings sound;
    sound.mute = options_.mute;
    sound.bufferMs = options_.audioBufferMs;
    auto device = std::make_unique<host::SdlSpeaker>(sound);
    // The clicks keep their timing without a device, so the run goes on.
    if (!device->deviceProblem().empty()) {
      host::ReportFailure("no sound device, so the clicks will be silent", device->deviceProblem());
    }
    return device;
  }
  std::unique_ptr<host::HostMachine> MakeMachine(
      std::unique_ptr<host::FdConsole> console, host::RunSettings settings,
      std::unique_ptr<machine::Speaker> speaker) override {
    auto machine = std::make_unique<host::SdlMachine>(std::move(console), std::move(settings),
                                                      WindowOf(options_), std::move(speaker));
    machine_ = machine.get();
    return machine;
  }
  // In the window the run is the user's, so a file that fails stops alone, and says so in the
  // title as well as on standard error.
  void OnFileStopped(host::HostMachine&, std::string_view stopped,
                     const std::string& failure) override {
    machine_->ShowInTitle(std::string(stopped) + " stopped: " + failure);
  }
  int Run(host::HostMachine&, Program& program) override {
    return machine_->Run([&program] { return program.Run(); });
  }
  // Saves the window as the user left it, for the next start.
  void AfterRun(host::HostMachine&) override {
    const auto& state = machine_->windowState();
    if (!state || options_.settingsPath.empty() || options_.settingsBroken) return;
    std::string error;
    if (!SaveWindowSettings(options_.settingsPath,
                            {state->scale, state->fullscreen, options_.scaling}, error)) {
      host::ReportFailure("cannot save the window's settings", error);
    }
  }

 private:
  host::SdlMachine* machine_ = nullptr;
};

}  // namespace

int RunInWindow(const Options& options) {
  WindowBackend backend(options);
  return RunOn(options, backend);
}

}  // namespace veldrim::app
