// veldrim: the program on the machine that the command line chooses.

#include <cstdio>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/program.h"
#include "app/state_file.h"
#include "platform/gif_recorder.h"
#include "platform/headless_machine.h"
#include "platform/printer.h"
#include "platform/progress_line.h"
#include "platform/screenshot.h"
#include "platform/sdl_machine.h"
#include "platform/sdl_speaker.h"

namespace {

using namespace veldrim;

// The turns a second of emulated time: the pace in force, or the nominal speed when unpaced.
int EmulatedTurnsPerSecond(const app::Options& options) {
  if (options.speed && !options.speed->unpaced) return options.speed->turnsPerSecond;
  return platform::kDefaultTurnsPerSecond;
}

// What watches and copies the run besides the machine: a recording, a progress line, the printer.
struct Extras {
  std::unique_ptr<platform::GifRecorder> recorder;
  std::unique_ptr<platform::ProgressLine> progress;
  std::unique_ptr<platform::FilePrinter> printer;

  // False, having said why, when one cannot be set up.
  bool SetUp(const app::Options& options, platform::Machine& machine) {
    if (!options.recordPath.empty()) {
      std::string error;
      const int perFrame = EmulatedTurnsPerSecond(options) / platform::kRecordingFramesPerSecond;
      recorder = platform::GifRecorder::Create(options.recordPath, perFrame, error);
      if (!recorder) {
        std::fprintf(stderr, "veldrim: cannot record: %s\n", error.c_str());
        return false;
      }
      machine.AddObserver(recorder.get());
    }
    if (options.headless && options.turns) {
      progress = std::make_unique<platform::ProgressLine>(*options.turns);
      // Not on a terminal it shows nothing, and need not be told of every turn.
      if (progress->active()) machine.AddObserver(progress.get());
    }
    if (!options.printerPath.empty()) {
      printer = std::make_unique<platform::FilePrinter>(options.printerPath);
    }
    return true;
  }
};

// Writes the files the options ask for: a failure to write one is reported, but the program's end
// stays its own.
void WriteEndFiles(const app::Options& options, const platform::Machine& machine,
                   const app::Program& program, const Extras& extras) {
  std::string error;
  if (!options.screenshotPath.empty() &&
      !platform::WriteScreenshot(machine.finalPicture(), options.screenshotPath, error)) {
    std::fprintf(stderr, "veldrim: cannot write the screenshot: %s\n", error.c_str());
  }
  if (!options.statePath.empty() &&
      !app::WriteTextFile(options.statePath, app::StateText(program), error)) {
    std::fprintf(stderr, "veldrim: cannot write the state: %s\n", error.c_str());
  }
  if (extras.recorder && !extras.recorder->error().empty()) {
    std::fprintf(stderr, "veldrim: cannot write the recording %s: %s\n", options.recordPath.c_str(),
                 extras.recorder->error().c_str());
  }
}

int RunHeadless(const app::Options& options) {
  platform::HeadlessSpeaker::Settings sound;
  sound.audioPath = options.audioPath;
  sound.mute = options.mute;
  sound.turnsPerSecond = EmulatedTurnsPerSecond(options);
  platform::HeadlessMachine machine(platform::Console{}, options.keys, options.clock,
                                    std::move(sound),
                                    options.speed.value_or(platform::Pace::Max()));
  Extras extras;
  if (!extras.SetUp(options, machine)) return 1;
  app::Program program(machine, extras.printer.get());
  const int exitCode = program.Run();
  WriteEndFiles(options, machine, program, extras);
  if (!machine.headlessSpeaker().audioError().empty()) {
    std::fprintf(stderr, "veldrim: cannot write the audio: %s\n",
                 machine.headlessSpeaker().audioError().c_str());
  }
  return exitCode;
}

int RunInWindow(const app::Options& options) {
  platform::WindowOptions window;
  window.scale = options.scale;
  window.fullscreen = options.fullscreen;
  window.display = options.display;
  window.stats = options.stats;
  platform::SdlSpeaker::Settings sound;
  sound.mute = options.mute;
  sound.bufferMs = options.audioBufferMs;
  platform::SdlMachine machine(platform::Console{}, options.keys, options.clock, window,
                               options.speed.value_or(platform::Pace{}),
                               std::make_unique<platform::SdlSpeaker>(sound));
  Extras extras;
  if (!extras.SetUp(options, machine)) return 1;
  app::Program program(machine, extras.printer.get());
  const int exitCode = machine.Run([&program] { return program.Run(); });
  WriteEndFiles(options, machine, program, extras);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  const app::ParsedOptions parsed = app::ParseOptions(argc, argv);
  if (parsed.exitCode) return *parsed.exitCode;
  return parsed.options.headless ? RunHeadless(parsed.options) : RunInWindow(parsed.options);
}
