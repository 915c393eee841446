#pragma once
// The command line's options.
// Every option is ours, since the program itself takes none.

#include <cstdint>
#include <optional>
#include <string>

#include "capture/recorder.h"
#include "capture/recording_format.h"
#include "host/keyboard/key_script.h"
#include "host/sound_buffer.h"
#include "host/turn_pacer.h"
#include "machine/time_of_day.h"

namespace veldrim::app {

struct Options {
  bool headless = false;
  std::optional<machine::TimeOfDay> startTime;
  std::optional<std::int64_t> turns;
  host::KeyScript keys;
  std::string screenshotPath;
  std::string statePath;
  // Turns a second; nothing for the machine's own default (RunPace).
  std::optional<host::Pace> speed;
  // The window.
  std::optional<int> scale;
  bool fullscreen = false;
  std::string scaling;  // "integer", "sharp", or empty for the defaults of window and full screen
  int display = 0;
  bool stats = false;
  // The speaker.
  std::string audioPath;  // where a headless run writes the speaker's output as a WAV file
  bool mute = false;
  double audioBufferMs = host::kDefaultSoundBufferMs;
  // Copies and recordings.
  std::string recordPath;  // a recording of the run
  // The recording's format, decided here once: as --record-format names it, else by the extension.
  capture::RecordingFormat recordFormat = capture::RecordingFormat::Gif;
  // The rest of the recording, decided here as well, which the run only reads.
  bool recordSound = false;         // the format carries the speaker's sound
  int recordScale = 1;              // the enlargement: --record-scale, else the format's own
  capture::KeyWaitHold recordHold;  // each wait for a key's hold: --record-hold, else the default
  std::string printerPath;          // where the printer copy goes; empty for nowhere
  // Files for the program's standard streams. Without them, a headless run uses the console, and a
  // window run uses the real streams.
  std::string redirectInputPath;
  std::string redirectOutputPath;
  // The settings file of a window run (empty for none), and whether it could not be used.
  std::string settingsPath;
  bool settingsBroken = false;
  // The screensaver, drawn into a window of another X client's: the screen's virtual root (or the
  // window a screensaver daemon names), or a window named by its id.
  bool root = false;
  std::optional<std::uint32_t> windowId;
  bool sound = false;       // a screensaver is silent unless told
  double sceneMinutes = 3;  // the emulated minutes from one scene to the next
  bool IsSaver() const { return root || windowId.has_value(); }
};

// The run's pace: --speed, else the default of its machine.
host::Pace RunPace(const Options& options);
// The turns a second of emulated time, which the sound and a recording keep to.
int EmulatedTurnsPerSecond(const Options& options);

struct ParsedOptions {
  Options options;
  std::optional<int> exitCode;  // set when the program must end at once (help, version, a fault)
};

// Parses argv, over the settings file in a window run. Writes help and version to standard output
// and faults to standard error. A settings file that cannot be read or used is reported in one line
// on standard error and left out; it never stops the program from starting.
ParsedOptions ParseOptions(int argc, const char* const* argv);

// The default settings file: $XDG_CONFIG_HOME/veldrim/veldrim.conf, else
// ~/.config/veldrim/veldrim.conf, or empty without either.
std::string DefaultSettingsPath();

}  // namespace veldrim::app
