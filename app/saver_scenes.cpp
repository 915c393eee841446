// The screensaver's scenes, one machine after another on one display, until a signal or the
// display's end.

#include "app/saver_scenes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "app/run_on.h"
#include "host/fd_console.h"
#include "host/report.h"
#include "host/run_signals.h"
#include "host/sdl_sound/sdl_speaker.h"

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

// Scene after scene on the display, each on a machine of its own, until a signal or the window's
// end. Every signal ends a screensaver; a break would only stop it on the break's prompt.
class SaverBackend final : public Backend {
 public:
  SaverBackend(const Options& options, const SaverDisplayOpener& open)
      : Backend(options), open_(open) {}

  bool Open() override {
    std::string error;
    display_ = open_(error);
    if (!display_) {
      host::ReportFailure("cannot run the screensaver", error);
      return false;
    }
    signals_.emplace([this](int) { display_->End(); });
    sceneTurns_ = std::max<std::int64_t>(
        1, std::llround(options_.sceneMinutes * 60 * EmulatedTurnsPerSecond(options_)));
    return true;
  }
  bool NextScene() override { return !display_->HasEnded(); }
  // The screen is the console: whatever the daemon wired the streams to, they are not read.
  std::unique_ptr<host::FdConsole> MakeConsole(Outputs&) override {
    return std::make_unique<host::FdConsole>(
        host::ConsoleStream{0, false, false, "standard input"},
        host::ConsoleStream{1, false, false, "standard output"});
  }
  std::unique_ptr<machine::Speaker> MakeSpeaker() override {
    host::SdlSpeaker::Settings sound;
    sound.mute = !options_.sound || options_.mute;
    sound.bufferMs = options_.audioBufferMs;
    auto speaker = std::make_unique<host::SdlSpeaker>(sound);
    // A missing device is said once, not at every scene.
    if (options_.sound && !speaker->deviceProblem().empty() && !soundProblemSaid_) {
      soundProblemSaid_ = true;
      host::ReportFailure("no sound device, so the clicks will be silent",
                          speaker->deviceProblem());
    }
    return speaker;
  }
  std::unique_ptr<host::HostMachine> MakeMachine(
      std::unique_ptr<host::FdConsole> console, host::RunSettings settings,
      std::unique_ptr<machine::Speaker> speaker) override {
    // The first scene is the one the options pin down; each later one starts from the time of day.
    if (std::exchange(sceneStarted_, true)) {
      settings.startTime.reset();
      settings.keys = {};
    }
    auto machine = std::make_unique<host::SaverMachine>(std::move(console), std::move(settings),
                                                        *display_, std::move(speaker));
    end_.emplace(*machine, sceneTurns_);
    machine->AddObserver(&*end_);
    return machine;
  }
  // A screensaver writes no files.
  void OnFileStopped(host::HostMachine&, std::string_view, const std::string&) override {}
  std::unique_ptr<os::SignalWatch> WatchSignals(host::HostMachine&) override { return nullptr; }
  // What the program gives ends nothing but the scene.
  int Run(host::HostMachine&, Program& program) override {
    program.Run();
    return 0;
  }

 private:
  const SaverDisplayOpener& open_;
  std::unique_ptr<host::SaverDisplay> display_;
  std::optional<os::SignalWatch> signals_;
  std::int64_t sceneTurns_ = 1;
  bool sceneStarted_ = false;
  bool soundProblemSaid_ = false;
  std::optional<SceneEnd> end_;
};

}  // namespace

int RunSaverScenes(const Options& options, const SaverDisplayOpener& open) {
  SaverBackend backend(options, open);
  return RunOn(options, backend);
}

}  // namespace veldrim::app
