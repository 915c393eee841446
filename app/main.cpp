// veldrim: the program on the machine that the command line chooses.

#include <memory>
#include <string>

#include "app/options.h"
#include "app/program.h"
#include "app/settings_file.h"
#include "app/state_file.h"
#include "capture/file_printer.h"
#include "capture/gif_recorder.h"
#include "capture/progress_line.h"
#include "capture/screenshot.h"
#include "host/fd_console.h"
#include "host/headless/headless_machine.h"
#include "host/report.h"
#include "render/icon.h"
#if VELDRIM_WITH_SDL
#include "host/sdl/sdl_machine.h"
#include "host/sdl/sdl_speaker.h"
#endif

namespace {

using namespace veldrim;

// The turns a second of emulated time: the pace in force, or the nominal speed when unpaced.
int EmulatedTurnsPerSecond(const app::Options& options) {
  if (options.speed && !options.speed->unpaced) return options.speed->turnsPerSecond;
  return machine::kDefaultTurnsPerSecond;
}

// What watches and copies the run besides the machine: a recording, a progress line, the printer.
struct Extras {
  std::unique_ptr<capture::GifRecorder> recorder;
  std::unique_ptr<capture::ProgressLine> progress;
  std::unique_ptr<capture::FilePrinter> printer;

  // False, having said why, when one cannot be set up.
  bool SetUp(const app::Options& options, machine::Machine& machine) {
    if (!options.recordPath.empty()) {
      std::string error;
      const int perFrame = EmulatedTurnsPerSecond(options) / capture::kRecordingFramesPerSecond;
      recorder = capture::GifRecorder::Create(options.recordPath, perFrame, error);
      if (!recorder) {
        host::ReportFailure("cannot record", error);
        return false;
      }
      machine.AddObserver(recorder.get());
    }
    if (options.headless && options.turns) {
      progress = std::make_unique<capture::ProgressLine>(*options.turns);
      // Not on a terminal it shows nothing, and need not be told of every turn.
      if (progress->active()) machine.AddObserver(progress.get());
    }
    if (!options.printerPath.empty()) {
      printer = std::make_unique<capture::FilePrinter>(
          options.printerPath,
          [](const std::string& failure) { host::ReportFailure("cannot print", failure); });
    }
    return true;
  }
};

// Writes the files the options ask for: a failure to write one is reported, but the program's end
// stays its own.
void WriteEndFiles(const app::Options& options, const machine::Machine& machine,
                   const app::Program& program, const Extras& extras) {
  std::string error;
  if (!options.screenshotPath.empty() &&
      !capture::WriteScreenshot(machine.finalPicture(), options.screenshotPath, error)) {
    host::ReportFailure("cannot write the screenshot", error);
  }
  if (!options.statePath.empty() &&
      !app::WriteTextFile(options.statePath, app::StateText(program), error)) {
    host::ReportFailure("cannot write the state", error);
  }
  if (extras.recorder && !extras.recorder->error().empty()) {
    host::ReportFailure("cannot write the recording", extras.recorder->error());
  }
}

int RunHeadless(const app::Options& options) {
  host::HeadlessSpeaker::Settings sound;
  sound.audioPath = options.audioPath;
  sound.mute = options.mute;
  sound.turnsPerSecond = EmulatedTurnsPerSecond(options);
  host::HeadlessMachine machine(std::make_unique<host::FdConsole>(), options.keys, options.clock,
                                std::move(sound), options.speed.value_or(host::Pace::Max()));
  Extras extras;
  if (!extras.SetUp(options, machine)) return 1;
  app::Program program(machine, extras.printer.get());
  const int exitCode = program.Run();
  WriteEndFiles(options, machine, program, extras);
  if (!machine.headlessSpeaker().audioError().empty()) {
    host::ReportFailure("cannot write the audio", machine.headlessSpeaker().audioError());
  }
  return exitCode;
}

#if VELDRIM_WITH_SDL
int RunInWindow(const app::Options& options) {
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
  host::SdlSpeaker::Settings sound;
  sound.mute = options.mute;
  sound.bufferMs = options.audioBufferMs;
  auto speaker = std::make_unique<host::SdlSpeaker>(sound);
  // The clicks keep their timing without a device, so the run goes on.
  if (!speaker->deviceProblem().empty()) {
    host::ReportFailure("no sound device, so the clicks will be silent", speaker->deviceProblem());
  }
  host::SdlMachine machine(std::make_unique<host::FdConsole>(), options.keys, options.clock, window,
                           options.speed.value_or(host::Pace{}), std::move(speaker));
  Extras extras;
  if (!extras.SetUp(options, machine)) return 1;
  app::Program program(machine, extras.printer.get());
  const int exitCode = machine.Run([&program] { return program.Run(); });
  WriteEndFiles(options, machine, program, extras);
  // The window as the user left it, for the next start.
  if (const auto& state = machine.windowState();
      state && !options.settingsPath.empty() && !options.settingsBroken) {
    std::string error;
    if (!app::SaveWindowSettings(options.settingsPath,
                                 {state->scale, state->fullscreen, options.scaling}, error)) {
      host::ReportFailure("cannot save the window's settings", error);
    }
  }
  return exitCode;
}

#else
int RunInWindow(const app::Options&) {
  host::ReportFailure("built without a window; use --headless");
  return 2;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const app::ParsedOptions parsed = app::ParseOptions(argc, argv);
  if (parsed.exitCode) return *parsed.exitCode;
  return parsed.options.headless ? RunHeadless(parsed.options) : RunInWindow(parsed.options);
}
