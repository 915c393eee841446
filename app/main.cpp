// veldrim: the program on the machine that the command line chooses.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/program.h"
#include "app/settings_file.h"
#include "app/state_file.h"
#include "capture/file_printer.h"
#include "capture/gif_recorder.h"
#include "capture/output_file.h"
#include "capture/progress_line.h"
#include "capture/screenshot.h"
#include "host/fd_console.h"
#include "host/headless/headless_machine.h"
#include "host/report.h"
#include "host/signal_watch.h"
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

// A closed standard stream gets a stand-in that fails as the closed one did, so that no file the
// program opens takes its number and receives what was meant for the stream.
void KeepStandardStreamsTaken() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int standIn = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (standIn >= 0 && standIn != fd) {
      dup2(standIn, fd);
      close(standIn);
    }
  }
}

// The files the run writes for the user: every one is checked and made ready before the first
// turn, so that a bad path fails at once; any that is not written whole makes the exit code 1.
struct Outputs {
  capture::OutputFile state;
  capture::OutputFile screenshot;
  capture::OutputFile audio;
  capture::OutputFile record;
  std::unique_ptr<capture::GifRecorder> recorder;
  std::unique_ptr<capture::ProgressLine> progress;
  std::unique_ptr<capture::FilePrinter> printer;
  host::FdConsole* console = nullptr;
  bool redirectedOutput = false;
  bool failed = false;

  void Fail(std::string_view what, std::string_view detail) {
    host::ReportFailure(what, detail);
    failed = true;
  }

  // False, having said why, when one cannot be written.
  bool Prepare(const app::Options& options) {
    struct Wanted {
      const std::string& path;
      capture::OutputFile& file;
      const char* what;
    };
    for (const Wanted& wanted :
         {Wanted{options.statePath, state, "cannot write the state"},
          Wanted{options.screenshotPath, screenshot, "cannot write the screenshot"},
          Wanted{options.audioPath, audio, "cannot write the audio"},
          Wanted{options.recordPath, record, "cannot record"}}) {
      if (wanted.path.empty()) continue;
      wanted.file = capture::OutputFile(wanted.path);
      std::string error;
      if (!wanted.file.Prepare(error)) {
        Fail(wanted.what, error);
        return false;
      }
    }
    std::string error;
    if (!options.printerPath.empty() && !capture::CanAppendTo(options.printerPath, error)) {
      Fail("cannot print", error);
      return false;
    }
    return true;
  }

  // The standard streams as the options and the backend decide them; nothing, having said why,
  // when a file named for them cannot be opened.
  std::unique_ptr<host::FdConsole> MakeConsole(const app::Options& options) {
    host::ConsoleStream input{0, !options.headless && host::IsRedirected(0), false,
                              "standard input"};
    host::ConsoleStream output{1, !options.headless && host::IsRedirected(1), false,
                               "standard output"};
    if (!options.redirectInputPath.empty()) {
      // Not waiting at the open for a FIFO's writer: until one comes it is an empty pipe.
      const int fd = open(options.redirectInputPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) {
        Fail("cannot read the redirected input",
             options.redirectInputPath + ": " + std::strerror(errno));
        return nullptr;
      }
      input = host::ConsoleStream{fd, true, true, options.redirectInputPath};
    }
    if (!options.redirectOutputPath.empty()) {
      const int fd =
          open(options.redirectOutputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd < 0) {
        Fail("cannot write the redirected output",
             options.redirectOutputPath + ": " + std::strerror(errno));
        if (input.owned) close(input.fd);
        return nullptr;
      }
      output = host::ConsoleStream{fd, true, true, options.redirectOutputPath};
      redirectedOutput = true;
    }
    auto made = std::make_unique<host::FdConsole>(std::move(input), std::move(output));
    console = made.get();
    return made;
  }

  // The watchers of the run; false, having said why, when one cannot be set up.
  bool Watch(const app::Options& options, machine::Machine& machine) {
    if (record.IsPrepared()) {
      std::string error;
      const int perFrame = EmulatedTurnsPerSecond(options) / capture::kRecordingFramesPerSecond;
      recorder = capture::GifRecorder::Create(std::move(record), perFrame, error);
      if (!recorder) {
        Fail("cannot record", error);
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
          [this](const std::string& failure) { Fail("cannot print", failure); });
    }
    return true;
  }

  // Writes the files kept for the end; the exit code: the program's own, or 1 when a file of ours
  // failed.
  int Finish(int exitCode, const machine::Machine& machine, const app::Program& program) {
    std::string error;
    if (screenshot.IsPrepared() &&
        !capture::WriteScreenshot(machine.finalPicture(), screenshot, error)) {
      Fail("cannot write the screenshot", error);
    }
    if (state.IsPrepared() && !capture::WriteTextFile(state, app::StateText(program), error)) {
      Fail("cannot write the state", error);
    }
    if (recorder) {
      recorder->Close();
      if (!recorder->error().empty()) Fail("cannot write the recording", recorder->error());
    }
    if (redirectedOutput && !console->writeError().empty()) failed = true;
    return failed ? 1 : exitCode;
  }
};

// Headless, the signals end the run as closing the window would: the end sequence runs and every
// file is written. SIGINT is a break.
host::SignalWatch WatchSignals(machine::Machine& machine) {
  return host::SignalWatch([&machine](int signal) {
    if (signal == SIGINT) {
      machine.keyboard().Request(machine::kBreakRequest);
    } else {
      machine.keyboard().Request(machine::kQuitRequest);
      machine.console().Interrupt();
    }
  });
}

int RunHeadless(const app::Options& options) {
  Outputs outputs;
  if (!outputs.Prepare(options)) return 1;
  auto console = outputs.MakeConsole(options);
  if (!console) return 1;
  if (!options.turns && options.keys.keys.empty() && options.redirectInputPath.empty()) {
    host::ReportFailure(
        "a headless run with neither --turns nor --keys runs until a signal ends it (SIGTERM, "
        "SIGHUP, or Ctrl+C for a break)");
  }
  host::HeadlessSpeaker::Settings sound;
  sound.audioFile = std::move(outputs.audio);
  sound.mute = options.mute;
  sound.turnsPerSecond = EmulatedTurnsPerSecond(options);
  host::HeadlessMachine machine(std::move(console), options.keys, options.clock, std::move(sound),
                                options.speed.value_or(host::Pace::Max()));
  if (!outputs.Watch(options, machine)) return 1;
  app::Program program(machine, outputs.printer.get());
  int exitCode = 0;
  {
    const host::SignalWatch signals = WatchSignals(machine);
    exitCode = program.Run();
  }
  const std::string& audioError = machine.headlessSpeaker().audioError();
  if (!audioError.empty()) outputs.Fail("cannot write the audio", audioError);
  return outputs.Finish(exitCode, machine, program);
}

#if VELDRIM_WITH_SDL
int RunInWindow(const app::Options& options) {
  Outputs outputs;
  if (!outputs.Prepare(options)) return 1;
  auto console = outputs.MakeConsole(options);
  if (!console) return 1;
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
  host::SdlMachine machine(std::move(console), options.keys, options.clock, window,
                           options.speed.value_or(host::Pace{}), std::move(speaker));
  if (!outputs.Watch(options, machine)) return 1;
  app::Program program(machine, outputs.printer.get());
  const int exitCode = machine.Run([&program] { return program.Run(); });
  // The window as the user left it, for the next start.
  if (const auto& state = machine.windowState();
      state && !options.settingsPath.empty() && !options.settingsBroken) {
    std::string error;
    if (!app::SaveWindowSettings(options.settingsPath,
                                 {state->scale, state->fullscreen, options.scaling}, error)) {
      host::ReportFailure("cannot save the window's settings", error);
    }
  }
  return outputs.Finish(exitCode, machine, program);
}

#else
int RunInWindow(const app::Options&) {
  host::ReportFailure("built without a window; use --headless");
  return 2;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away (| head -n 1) must not end the run: the write fails, and is said once.
  signal(SIGPIPE, SIG_IGN);
  KeepStandardStreamsTaken();
  const app::ParsedOptions parsed = app::ParseOptions(argc, argv);
  if (parsed.exitCode) return *parsed.exitCode;
  return parsed.options.headless ? RunHeadless(parsed.options) : RunInWindow(parsed.options);
}
