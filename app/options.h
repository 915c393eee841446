#pragma once
// The command line. Every option is ours: the program itself takes none.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/key_script.h"
#include "platform/turn_pacer.h"

namespace veldrim::app {

struct Options {
  bool headless = false;
  std::optional<platform::TimeOfDay> clock;
  std::optional<std::int64_t> turns;
  platform::KeyScript keys;
  std::string screenshotPath;
  std::string statePath;
  // Turns a second; nothing for the machine's own default (the nominal speed in the window,
  // unpaced headless).
  std::optional<platform::Pace> speed;
  // The window.
  std::optional<int> scale;
  bool fullscreen = false;
  int display = 0;
  bool stats = false;
  // The speaker.
  std::string audioPath;  // headless: the speaker's output as a WAV file
  bool mute = false;
  double audioBufferMs = 5;
  // Copies and recordings.
  std::string recordPath;   // an animated GIF of the run
  std::string printerPath;  // where the printer copy goes; empty: nowhere
};

struct ParsedOptions {
  Options options;
  std::optional<int> exitCode;  // set when the program must end at once (help, version, a fault)
};

// Parses argv; writes help and version to standard output and faults to standard error.
ParsedOptions ParseOptions(int argc, const char* const* argv);

}  // namespace veldrim::app
