// The screensaver's run: scene after scene in one window of another X client's, until a signal or
// the window's end.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "app/outputs.h"
#include "app/program.h"
#include "app/runs.h"
#include "app/window_id.h"
#include "host/fd_console.h"
#include "host/report.h"
#include "host/run_signals.h"
#include "host/sdl_sound/sdl_speaker.h"
#include "host/x11/saver_display.h"
#include "runtime/shown_text.h"

namespace veldrim::app {

namespace {

// Ends a scene once it has run its turns, so that the next one starts from a new time of day.
class SceneEnd final : public machine::TurnObserver {
 public:
  SceneEnd(host::HostMachine& machine, std::int64_t turns) : machine_(machine), turns_(turns) {}
  void OnTurn(std::int64_t turn, const machine::Screen&) override {
    if (turn == turns_) machine_.RequestQuit();
  }
  void OnEnd(const machine::Picture&) override {}
  bool WatchesScreen() const override { return false; }

 private:
  host::HostMachine& machine_;
  std::int64_t turns_;
};

// The window to draw into: the one named by --window-id; with --root, the one a screensaver daemon
// names, else (nothing) the virtual root.
std::optional<std::uint32_t> TargetWindow(const Options& options) {
  if (options.windowId) return options.windowId;
  const char* named = std::getenv("XSCREENSAVER_WINDOW");
  if (named == nullptr || named[0] == '\0') return std::nullopt;
  if (auto id = ParseWindowId(named)) return id;
  host::ReportFailure("XSCREENSAVER_WINDOW is no window id",
                      "'" + runtime::ShownText(named) + "'; drawing on the root");
  return std::nullopt;
}

}  // namespace

int RunSaver(const Options& options) {
  // A signal that comes before the watch waits for it, and then ends the saver cleanly.
  host::SignalWatch::HoldSignals();
  host::SaverDisplay::Settings settings;
  settings.window = TargetWindow(options);
  if (options.scaling == "integer") settings.scaling = host::Scaling::Integer;
  std::string error;
  const std::unique_ptr<host::SaverDisplay> display = host::SaverDisplay::Open(settings, error);
  if (!display) {
    host::ReportFailure("cannot run the screensaver", error);
    return 1;
  }
  // Every signal ends a screensaver; a break would only stop it on the break's prompt.
  host::SignalWatch signals([&display](int) { display->End(); });
  const auto sceneTurns = std::max<std::int64_t>(
      1, std::llround(options.sceneMinutes * 60 * EmulatedTurnsPerSecond(options)));
  // The first scene is the one the options pin down; each later one starts from the time of day.
  host::RunSettings scene{options.clock, options.keys, options.speed.value_or(host::Pace{})};
  bool soundProblemSaid = false;
  while (!display->HasEnded()) {
    // The screen is the console: whatever the daemon wired the streams to, they are not read.
    auto console =
        std::make_unique<host::FdConsole>(host::ConsoleStream{0, false, false, "standard input"},
                                          host::ConsoleStream{1, false, false, "standard output"});
    host::SdlSpeaker::Settings sound;
    sound.mute = !options.sound || options.mute;
    sound.bufferMs = options.audioBufferMs;
    auto speaker = std::make_unique<host::SdlSpeaker>(sound);
    // A missing device is said once, not at every scene.
    if (options.sound && !speaker->deviceProblem().empty() && !soundProblemSaid) {
      soundProblemSaid = true;
      host::ReportFailure("no sound device, so the clicks will be silent",
                          speaker->deviceProblem());
    }
    const auto machine = std::make_unique<host::SaverMachine>(
        std::move(console), std::exchange(scene, host::RunSettings{{}, {}, scene.pace}), *display,
        std::move(speaker));
    SceneEnd end(*machine, sceneTurns);
    machine->AddObserver(&end);
    Program program(*machine);
    program.Run();
  }
  // The saver has ended. A signal after this (a daemon may send its SIGTERM more than once, to the
  // saver and to its process group) ends nothing and changes no exit code.
  host::SignalWatch::HoldSignals();
  return 0;
}

}  // namespace veldrim::app
