#include "app/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "app/option_number.h"
#include "app/run_options.h"
#include "app/settings_file.h"
#include "app/window_id.h"
#include "capture/output_file.h"
#include "capture/recording_format.h"
#include "host/local_clock.h"
#include "host/os/descriptor.h"
#include "host/os/files.h"
#include "host/os/user_folders.h"
#include "host/report.h"
#include "runtime/shown_text.h"

namespace veldrim::app {

namespace {

constexpr const char* kUsage = "Usage: veldrim [OPTIONS]   (veldrim --help for more)";

constexpr std::int64_t kMaxTurns = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMaxScale = 16;
constexpr std::int64_t kMaxDisplay = 63;
constexpr double kMaxRecordHoldSeconds = 3600;

// The options that only a window has.
constexpr std::array<std::string_view, 7> kWindowOptions{
    "--scale", "--fullscreen", "--scaling", "--display", "--stats", "--audio-buffer", "--config"};

// Help that shows each option with only its value's name. The parser's own notes (the checks, which
// options exclude which) are left out. They are the parser's business, and the text of each option
// says the same in words.
class PlainFormatter final : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    if (option->get_type_size() == 0 || option->get_type_name().empty()) return "";
    return " " + option->get_type_name();
  }
};

// Writes help or version text whole to standard output. An output that cannot take it (a full
// device, a closed pipe) is a failure of ours, as it is for any tool.
int WriteHelpText(std::string_view text) {
  while (!text.empty()) {
    const long put = os::WriteSome(1, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      host::ReportFailure("write error", put < 0 ? std::strerror(errno) : "nothing written");
      return 1;
    }
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

bool AsksForHelp(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

std::string KeysHelp() {
  return "Scripted key presses: comma-separated TURN:KEY items, e.g. 500:a,501:? ; each reaches "
         "the keyboard just before the key poll of turn TURN, in the order given; when the "
         "program waits for a key, the next item reaches it then, whatever its turn. KEY is " +
         std::string(host::KeyScriptNames()) + ".";
}

std::string SpeedHelp() {
  return "The emulated machine's speed: N turns of the animation a second, or max for as fast as "
         "this machine goes; the window runs at " +
         std::to_string(machine::kDefaultTurnsPerSecond) +
         " unless told, --headless unpaced unless told";
}

// The texts of the options whose values are read after the parser is done. Numbers are read by the
// one number reader, which refuses in words, and the others by their own readers.
struct OptionTexts {
  std::string clock, turns, keys, speed, scale, scaling, display, audioBuffer;
  std::string recordScale, recordHold, recordFormat;
};

constexpr const char* kSettingsHelp =
    "The settings file: any option below as NAME = VALUE lines (e.g. scale = 2, fullscreen = "
    "true, scaling = \"sharp\"), no sections, the command line winning over it; only a regular "
    "file of at most 64 KiB is read; the window's scale, full screen and scaling are written back "
    "to it as the program ends (default: ";

// A fault of the settings file, said in the file's own words.
struct SettingsFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The settings file's lines as the parser reads them, each checked against the options first, so
// that a fault names what the file says: the parser's own messages would name its inner forms (a
// section's start is "NAME.++" to it).
class SettingsFormat final : public CLI::ConfigTOML {
 public:
  explicit SettingsFormat(const CLI::App& cli) : cli_(cli) {}

  std::vector<CLI::ConfigItem> from_config(std::istream& input) const override {
    std::vector<CLI::ConfigItem> items = CLI::ConfigTOML::from_config(input);
    for (const CLI::ConfigItem& item : items) {
      std::string name;
      for (const std::string& parent : item.parents) name += parent + ".";
      // A section's start has its name among the parents. A line of its own that reads "++" or
      // "--" has none, and is no setting.
      if ((item.name == "++" || item.name == "--") && !name.empty()) {
        name.pop_back();
        throw SettingsFault("'[" + runtime::ShownText(name) +
                            "]' is a section, and the file has none");
      }
      name += item.name;
      // The parser looks a name up as a long option, a short one, then as it stands.
      const CLI::Option* option = nullptr;
      if (item.parents.empty()) {
        option = cli_.get_option_no_throw("--" + item.name);
        if (option == nullptr && item.name.size() == 1)
          option = cli_.get_option_no_throw("-" + item.name);
        if (option == nullptr) option = cli_.get_option_no_throw(item.name);
      }
      if (option == nullptr)
        throw SettingsFault("'" + runtime::ShownText(name) + "' is no setting");
      if (!option->get_configurable()) {
        throw SettingsFault("'" + runtime::ShownText(name) + "' is for the command line only");
      }
    }
    return items;
  }

 private:
  const CLI::App& cli_;
};

// Declares the options that pin a run down and the files it leaves.
void DeclareRunOptions(CLI::App& cli, Options& options, OptionTexts& texts) {
  cli.set_version_flag("--version", std::string("veldrim ") + VELDRIM_VERSION)->configurable(false);
  cli.get_help_ptr()->configurable(false);
  // A headless run is the reproducible one: the settings file never reaches it.
  cli.add_flag("--headless", options.headless,
               "Run without a window or sound device: a screen in memory, keys from --keys; the "
               "settings file is not read")
      ->configurable(false);
  // The file is read by the caller, so that it is read once, safely, and then handed to the parser.
  cli.add_option("--config", options.settingsPath,
                 std::string(kSettingsHelp) + "veldrim" + os::kPathSeparator + "veldrim.conf in " +
                     os::kConfigHomeHelp + ")")
      ->type_name("FILE")
      ->configurable(false);
  cli.add_option("--clock", texts.clock,
                 "The time of day the scene is seeded from, HH:MM:SS.hh, instead of the local "
                 "time (00:00:00.00 gives the reference scene)")
      ->type_name("HH:MM:SS.hh");
  cli.add_option("--turns", texts.turns,
                 "Press a key just before the key poll of turn N, so the animation ends after turn "
                 "N (not with --redirect-input, whose file alone then gives the animation its "
                 "keys)")
      ->type_name("N");
  cli.add_option("--keys", texts.keys, KeysHelp())->type_name("LIST");
  cli.add_option("--screenshot", options.screenshotPath,
                 "As the program ends, write the screen as an indexed PNG")
      ->type_name("FILE.png");
  cli.add_option("--state", options.statePath,
                 "As the program ends, write the turn count, the current ball, the clicks and "
                 "the ball table as text")
      ->type_name("FILE");
  cli.add_option("--speed", texts.speed, SpeedHelp())->type_name("N|max");
}

// Declares the options that only the window has: its size, full screen, scaling, monitor and
// figures.
void DeclareWindowOptions(CLI::App& cli, Options& options, OptionTexts& texts) {
  cli.add_option("--scale", texts.scale,
                 "Show each screen pixel as an NxN block, N from 1 to 16 (default: the largest "
                 "whole factor whose window fits the desktop; a larger N is brought down to that, "
                 "and a larger window can still be had by resizing it, where the window manager "
                 "allows a window larger than the desktop); in full screen with --scaling "
                 "integer, the largest factor allowed")
      ->type_name("N");
  cli.add_flag("--fullscreen", options.fullscreen,
               "Start in desktop full screen on the monitor (Alt+Enter or F11 switch between it "
               "and the window; --fullscreen=false starts in the window whatever the settings "
               "say)");
  cli.add_option("--scaling", texts.scaling,
                 "integer: whole NxN blocks amid black bars (the default in a window); sharp: "
                 "whole blocks, then smoothly up to fill the window or screen keeping the aspect, "
                 "crisp without uneven pixel widths (the default in full screen, where whole "
                 "factors alone often leave a small picture)")
      ->type_name("integer|sharp");
  cli.add_option("--display", texts.display,
                 "The monitor for the window or full screen, counted from 0 (default 0)")
      ->type_name("N");
  cli.add_flag("--stats", options.stats,
               "As the program ends, write the window's figures (frames shown, their rate, texture "
               "uploads, the time to the first frame) to standard error");
}

// Declares the options of the speaker, the recording, the printer copy and the redirected streams.
void DeclareSoundAndFileOptions(CLI::App& cli, Options& options, OptionTexts& texts) {
  cli.add_option("--audio", options.audioPath,
                 "Write the speaker's output for the whole run as a 48 kHz WAV, rendered on the "
                 "turns' emulated time, the same in the window as headless")
      ->type_name("FILE.wav");
  cli.add_flag("--mute", options.mute, "Keep the speaker's timing but play nothing");
  cli.add_option("--audio-buffer", texts.audioBuffer,
                 "The sound device's buffer in milliseconds, " +
                     std::to_string(static_cast<int>(host::kMinSoundBufferMs)) + " to " +
                     std::to_string(static_cast<int>(host::kMaxSoundBufferMs)) + " (default " +
                     std::to_string(static_cast<int>(host::kDefaultSoundBufferMs)) +
                     "): smaller starts each click sooner, larger rides out a busy machine")
      ->type_name("MS");
  cli.add_option("--record", options.recordPath,
                 "Record the run at 50 frames a second of emulated time (at the --speed in force; "
                 "the nominal speed when headless and unpaced), in the format of the file's "
                 "extension: .mp4 (H.264 and AAC, for sharing), .webm (VP9 and Opus), .mkv "
                 "(lossless: every frame exactly the screen, FLAC sound) or .gif (an animated "
                 "GIF without sound); the video formats hold the speaker's sound, in step, and "
                 "every format the clock and keys that reproduce the run" +
                     std::string(capture::VideoRecordingsBuilt()
                                     ? ""
                                     : " (this build has no video: it records .gif alone)"))
      ->type_name("FILE");
  cli.add_option("--record-format", texts.recordFormat,
                 "The recording's format, gif, mp4, webm or mkv, whatever the file's name (it wins "
                 "over the extension): for a pipe, /dev/stdout or a name with no extension or "
                 "another one")
      ->type_name("gif|mp4|webm|mkv");
  cli.add_option("--record-scale", texts.recordScale,
                 "Enlarge a video recording's pixels by a whole factor, 1 to 4 (default 2 for "
                 "mp4 and webm, which keeps their colours sharp; 1 for mkv)")
      ->type_name("N");
  cli.add_option("--record-hold", texts.recordHold,
                 "How long a recording holds the picture of each wait for a key (the farewell, "
                 "the credit, a pause), with silence: headless exactly SECONDS (default 2), in the "
                 "window as long as the wait lasted, up to SECONDS (default 10); 0 for none")
      ->type_name("SECONDS");
  cli.add_option("--printer", options.printerPath,
                 "Append the printer copy (switched by Ctrl+PrtSc) to this file, created if "
                 "missing (a FIFO that nothing reads fails at once); without it the copy goes "
                 "nowhere")
      ->type_name("FILE");
  cli.add_option("--redirect-input", options.redirectInputPath,
                 "Take FILE as the program's redirected standard input: each key poll reads its "
                 "next character when one is there (a pipe with nothing in it yet is no key), a "
                 "key read waits for one, and the end of FILE ends the program; the keyboard and "
                 "--keys then only break, pause and switch the printer copy")
      ->type_name("FILE");
  cli.add_option("--redirect-output", options.redirectOutputPath,
                 "Take FILE (created, or emptied) as the program's redirected standard output: "
                 "the closing text and any error report go there as lines, not to the screen; it "
                 "is refused as the files below are, and a failure to write it gives exit code 1")
      ->type_name("FILE");
}

// The texts of the screensaver's options, read after the parser is done.
struct SaverTexts {
  std::string windowId, sceneMinutes;
};

constexpr double kMinSceneMinutes = 0.01;
constexpr double kMaxSceneMinutes = 1440;

// What a screensaver has no use for: it has no window of its own, no files and no streams, and it
// reads no settings file.
constexpr std::array<std::string_view, 14> kNotForSaver{
    "--headless",      "--config",  "--scale",          "--fullscreen",     "--display",
    "--stats",         "--audio",   "--screenshot",     "--state",          "--record",
    "--record-format", "--printer", "--redirect-input", "--redirect-output"};

// Declares the screensaver's options: the window it draws into, its sound and its scenes.
void DeclareSaverOptions(CLI::App& cli, Options& options, SaverTexts& texts) {
  cli.add_flag("--root", options.root,
               "Run as a screensaver in the screen's root window: the window that a screensaver "
               "daemon names in XSCREENSAVER_WINDOW, else a desktop's virtual root (__SWM_VROOT), "
               "else the root itself. The faces fill it as --scaling sharp does (--scaling integer "
               "keeps whole blocks) and follow its size; keys never end it, and SIGTERM, SIGINT, "
               "SIGHUP or the window going away end it with 0; silent, and no settings file")
      ->configurable(false);
  cli.add_option("--window-id", texts.windowId,
                 "Run as a screensaver, as --root does, in the X window with this id (decimal, or "
                 "0x and hexadecimal); with --root too, this window")
      ->type_name("ID")
      ->configurable(false);
  cli.add_flag("--sound", options.sound,
               "With --root or --window-id: play the clicks on the sound device")
      ->configurable(false);
  cli.add_option("--scene-minutes", texts.sceneMinutes,
                 "With --root or --window-id: start a new scene from the time of day after "
                 "MINUTES of emulated animation, 0.01 to 1440 (default 3). The first scene takes "
                 "--clock, --keys and --turns; a scene that reaches its closing dialogue holds its "
                 "last picture until the end")
      ->type_name("MINUTES")
      ->configurable(false);
}

// Checks the screensaver's options against the others. Gives false, with the fault, when one does
// not go with another.
bool CheckSaverOptions(const CLI::App& cli, const Options& options, std::string& error) {
  // With both, --window-id names the window: a screensaver's settings run each hack for its
  // preview as the daemon does, with the preview's window added.
  const bool id = cli.count("--window-id") > 0;
  const bool root = options.root && !id;
  if (!root && !id) {
    for (const char* name : {"--sound", "--scene-minutes"}) {
      if (cli.count(name) > 0) {
        error = std::string(name) + " needs --root or --window-id";
        return false;
      }
    }
    return true;
  }
  for (const std::string_view name : kNotForSaver) {
    if (cli.count(std::string(name)) > 0) {
      error = std::string(name) + " cannot go with " + (root ? "--root" : "--window-id") +
              " (a screensaver draws into a window of another program's and writes no files)";
      return false;
    }
  }
  return true;
}

constexpr const char* kFooter =
    "Keys in the window are those of the PC: Ctrl+Break (the Pause key; Ctrl+ScrollLock counts "
    "as Ctrl+Break, for keyboards without one) breaks into the program, Ctrl+NumLock pauses it "
    "until another key, Ctrl+PrtSc (or Ctrl+F12, which desktops leave alone) switches the "
    "printer copy. Closing the window (or another program destroying it), SIGTERM or SIGHUP end "
    "the program at once, its files written; SIGINT (Ctrl+C in the terminal) is a break; the "
    "same holds headless.\n\n"
    "Standard streams: a headless run is the same whatever its standard input and output are "
    "wired to (its keys come from --keys, its text goes to its screen) unless --redirect-input "
    "or --redirect-output name files. In the window without them, a standard input or output "
    "that is a file or a pipe is redirected: keys are read from it, text is written to it, and "
    "the prompt after a break is left out.\n\n"
    "Files: --state, --screenshot, --record and --audio are written beside their target and "
    "put in its place only when whole, so an old file is kept or replaced by a complete one, with "
    "its permissions and, where allowed, its owner; a device or FIFO is written in place, and so "
    "are /dev/stdout, /dev/stderr and /dev/fd/N. Another user's symbolic link in a folder that "
    "every user may write to (/tmp) is not followed. A file that cannot be written, a file size "
    "limit reached, or no more memory, is said on standard error and the exit code is 1; a bad "
    "path fails before the first turn. Signals while the files are written end nothing halfway; "
    "one cuts short only a wait for a FIFO's reader, as SIGINT, SIGTERM or SIGHUP cut short such a "
    "wait before the first turn (exit 1). A lone -- ends the options.";

// Runs the parser over argv. Help and version are written here, and give their exit code. A fault
// found by the parser gives 2, with its reason in `error`.
std::optional<int> RunParser(CLI::App& cli, int argc, const char* const* argv, std::string& error) {
  // The parser's messages quote the command line as it came.
  const auto quoted = [](const std::string& what) { return runtime::ShownText(what); };
  // Help wins over anything else on the line, however wrong the rest is.
  if (AsksForHelp(argc, argv)) return WriteHelpText(cli.help());
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return WriteHelpText(cli.help());
  } catch (const CLI::CallForVersion& version) {
    return WriteHelpText(std::string(version.what()) + "\n");
  } catch (const CLI::ArgumentMismatch& mismatch) {
    // The parser says "--turns: 1 required N missing" for an option left without its value.
    const std::string what = mismatch.what();
    const std::size_t colon = what.find(':');
    error = colon != std::string::npos && what.ends_with(" missing")
                ? quoted(what.substr(0, colon)) + " needs a value"
                : quoted(what);
    return 2;
  } catch (const CLI::ParseError& parseError) {
    error = quoted(parseError.what());
    return 2;
  }
  // Stray arguments are gathered and named together, in the order given. A first "--" only ends the
  // options, as it does for any tool; the parser keeps it among the strays.
  std::vector<std::string> extras = cli.remaining();
  if (const auto mark = std::find(extras.begin(), extras.end(), "--"); mark != extras.end()) {
    extras.erase(mark);
  }
  if (!extras.empty()) {
    std::string list;
    for (const std::string& extra : extras) {
      list += (list.empty() ? "'" : ", '") + quoted(extra) + "'";
    }
    error = (extras.size() == 1 ? "unexpected argument " : "unexpected arguments ") + quoted(list);
    return 2;
  }
  return std::nullopt;
}

// Checks for faults that lie between options: an option that does not go with another, or a file
// named twice or not at all. Gives false, with the first fault in `error`, when there is one.
bool CheckAcrossOptions(const CLI::App& cli, const Options& options, std::string& error) {
  if (options.headless) {
    for (const std::string_view name : kWindowOptions) {
      if (cli.count(std::string(name)) > 0) {
        error = std::string(name) + " is for the window and cannot go with --headless";
        return false;
      }
    }
  }
  // The key of --turns reaches the keyboard, but with the input redirected the animation takes its
  // keys from the file alone, so the key would end nothing.
  if (cli.count("--turns") > 0 && cli.count("--redirect-input") > 0) {
    error =
        "--turns cannot go with --redirect-input (the animation's keys then come from the file "
        "alone; end it with a character in the file)";
    return false;
  }
  // Every file the run writes or reads must be named, and no file may be named twice.
  const std::array<std::pair<std::string_view, const std::string*>, 7> files{{
      {"--state", &options.statePath},
      {"--screenshot", &options.screenshotPath},
      {"--record", &options.recordPath},
      {"--audio", &options.audioPath},
      {"--printer", &options.printerPath},
      {"--redirect-output", &options.redirectOutputPath},
      {"--redirect-input", &options.redirectInputPath},
  }};
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& [name, path] = files[i];
    if (cli.count(std::string(name)) == 0) continue;
    if (path->empty()) {
      error = std::string(name) + " needs a file name";
      return false;
    }
    for (std::size_t j = 0; j < i; ++j) {
      const auto& [otherName, otherPath] = files[j];
      if (cli.count(std::string(otherName)) > 0 && capture::IsSameFile(*path, *otherPath) &&
          !capture::IsSameFile(*path, "/dev/null")) {
        error = std::string(otherName) + " and " + std::string(name) + " name the same file '" +
                runtime::ShownText(*path) + "'";
        return false;
      }
    }
  }
  return true;
}

// Reads a whole-number option into `value` when it was given. Gives false, with the refusal, when
// it is no number in the range.
template <typename T>
bool ReadWholeNumber(const CLI::App& cli, const char* name, const std::string& text,
                     std::int64_t low, std::int64_t high, T& value, std::string& error) {
  if (cli.count(name) == 0) return true;
  const auto number = ParseWholeNumber(text, low, high);
  if (!number) {
    error = WholeNumberRule(name, low, high);
    return false;
  }
  value = static_cast<T>(*number);
  return true;
}

bool ReadScaling(const CLI::App& cli, const std::string& text, std::string& scaling,
                 std::string& error) {
  if (cli.count("--scaling") == 0) return true;
  if (text != "integer" && text != "sharp") {
    error = "--scaling must be integer or sharp";
    return false;
  }
  scaling = text;
  return true;
}

// Decides the recording's format once: the one --record-format names, else the one of the file's
// extension. A name given outright wins over the extension, as it does for any tool that converts
// media, so that a pipe or any name can take any format. Gives false, with the refusal, when
// neither names a format written here, or when the options about a recording have none to go to.
bool ReadRecordFormat(const CLI::App& cli, const std::string& text, Options& options,
                      std::string& error) {
  const bool named = cli.count("--record-format") > 0;
  if (options.recordPath.empty()) {
    for (const char* name : {"--record-format", "--record-scale"}) {
      if (cli.count(name) > 0) {
        error = std::string(name) + " needs --record";
        return false;
      }
    }
    return true;
  }
  const std::optional<capture::RecordingFormat> format =
      named ? capture::RecordingFormatNamed(text) : capture::RecordingFormatOf(options.recordPath);
  if (!format) {
    error = named ? std::string("--record-format must be ") + capture::kRecordingFormatNames
                  : "--record: '" + runtime::ShownText(options.recordPath) +
                        "' has no extension of a format written here (.gif, .mp4, .webm or "
                        ".mkv); --record-format names one";
    return false;
  }
  if (*format != capture::RecordingFormat::Gif && !capture::VideoRecordingsBuilt()) {
    error = std::string(named ? "--record-format" : "--record") +
            ": this build records GIF, PNG and WAV, not video (mp4, webm or mkv)";
    return false;
  }
  options.recordFormat = *format;
  if (cli.count("--record-scale") > 0 && *format == capture::RecordingFormat::Gif) {
    error = "--record-scale needs a video recording (mp4, webm or mkv)";
    return false;
  }
  return true;
}

// Decides what the recording is, once its format is known, so that the run only reads it: its
// sound, its enlargement (the one given, else the format's own), and the hold of each wait for a
// key. Headless, every wait holds the same time, so that a run's recording is the same each time.
// In the window it lasts as long as its viewer saw it, cut at a length that keeps a window left
// waiting from filling the clip.
void DecideRecording(std::optional<int> scale, std::optional<double> holdSeconds,
                     Options& options) {
  options.recordSound = !options.recordPath.empty() && capture::HasSound(options.recordFormat);
  options.recordScale = scale.value_or(capture::DefaultRecordingScale(options.recordFormat));
  options.recordHold.wallClock = !options.headless;
  options.recordHold.length = std::chrono::milliseconds(
      std::llround(holdSeconds.value_or(options.headless ? 2 : 10) * 1000));
}

// Reads a decimal-number option into `value` when it was given. Gives false, with the refusal,
// when it is no number in the range.
template <typename T>
bool ReadDecimalNumber(const CLI::App& cli, const char* name, const std::string& text, double low,
                       double high, T& value, std::string& error) {
  if (cli.count(name) == 0) return true;
  const auto number = ParseDecimalNumber(text, low, high);
  if (!number) {
    error = DecimalNumberRule(name, low, high);
    return false;
  }
  value = *number;
  return true;
}

// Reads the options given as text into their values. Gives false, with the first refusal, when one
// of them means nothing.
bool ConvertOptions(const CLI::App& cli, const OptionTexts& texts, Options& options,
                    std::string& error) {
  const auto given = [&cli](const char* name) { return cli.count(name) > 0; };
  std::optional<int> recordScale;
  std::optional<double> recordHoldSeconds;
  if (given("--clock") && !ReadClock("--clock", texts.clock, options.startTime, error))
    return false;
  if (given("--speed") && !ReadSpeed("--speed", texts.speed, options.speed, error)) return false;
  if (!ReadScaling(cli, texts.scaling, options.scaling, error) ||
      !ReadWholeNumber(cli, "--scale", texts.scale, 1, kMaxScale, options.scale, error) ||
      !ReadWholeNumber(cli, "--display", texts.display, 0, kMaxDisplay, options.display, error) ||
      !ReadDecimalNumber(cli, "--audio-buffer", texts.audioBuffer, host::kMinSoundBufferMs,
                         host::kMaxSoundBufferMs, options.audioBufferMs, error) ||
      !ReadWholeNumber(cli, "--record-scale", texts.recordScale, 1, capture::kMaxRecordingScale,
                       recordScale, error) ||
      !ReadDecimalNumber(cli, "--record-hold", texts.recordHold, 0, kMaxRecordHoldSeconds,
                         recordHoldSeconds, error)) {
    return false;
  }
  if (!ReadRecordFormat(cli, texts.recordFormat, options, error)) return false;
  DecideRecording(recordScale, recordHoldSeconds, options);
  if (given("--keys") && !ReadKeys("--keys", texts.keys, options.keys, error)) return false;
  if (!ReadWholeNumber(cli, "--turns", texts.turns, 1, kMaxTurns, options.turns, error)) {
    return false;
  }
  // The key of --turns goes after the script's items of earlier and equal turns.
  if (options.turns) host::AddKeyAtTurn(options.keys, *options.turns, "space");
  return true;
}

// Reads the screensaver's options given as text. Gives false, with the refusal, when one of them
// means nothing.
bool ConvertSaverOptions(const CLI::App& cli, const SaverTexts& texts, Options& options,
                         std::string& error) {
  if (cli.count("--window-id") > 0) {
    options.windowId = ParseWindowId(texts.windowId);
    if (!options.windowId) {
      error =
          "--window-id must be a window id: decimal, or 0x and hexadecimal, from 1 to "
          "0xffffffff";
      return false;
    }
  }
  return ReadDecimalNumber(cli, "--scene-minutes", texts.sceneMinutes, kMinSceneMinutes,
                           kMaxSceneMinutes, options.sceneMinutes, error);
}

// Reads the command line once, with the text of the settings file, `settings`, under it; with none,
// the command line is read alone. A fault leaves its reason in `error`, on one line, for the
// caller to report.
ParsedOptions ParseOnce(int argc, const char* const* argv, const std::string* settings,
                        std::string& error) {
  ParsedOptions parsed;
  CLI::App cli{
      "veldrim: ten faces bounce over a 640x480 16-colour screen, collide elastically "
      "and click on each collision. Any key ends the animation; in the closing dialogue "
      "'?' shows the credit.",
      "veldrim"};
  cli.formatter(std::make_shared<PlainFormatter>());
  cli.allow_extras();
  // Extra arguments are allowed on the command line, but a settings file may name only settings.
  cli.allow_config_extras(CLI::config_extras_mode::error);
  OptionTexts texts;
  DeclareRunOptions(cli, parsed.options, texts);
  DeclareWindowOptions(cli, parsed.options, texts);
  DeclareSoundAndFileOptions(cli, parsed.options, texts);
  SaverTexts saverTexts;
  DeclareSaverOptions(cli, parsed.options, saverTexts);
  cli.footer(kFooter);

  parsed.exitCode = RunParser(cli, argc, argv, error);
  if (!parsed.exitCode && settings != nullptr) {
    // The file's settings fill what the command line left unset.
    cli.config_formatter(std::make_shared<SettingsFormat>(cli));
    std::istringstream text(*settings);
    try {
      cli.parse_from_stream(text);
    } catch (const SettingsFault& fault) {
      error = fault.what();
      parsed.exitCode = 2;
    } catch (const CLI::Error& parserError) {
      error = runtime::ShownText(parserError.what());
      parsed.exitCode = 2;
    }
  }
  if (!parsed.exitCode && (!CheckAcrossOptions(cli, parsed.options, error) ||
                           !CheckSaverOptions(cli, parsed.options, error) ||
                           !ConvertOptions(cli, texts, parsed.options, error) ||
                           !ConvertSaverOptions(cli, saverTexts, parsed.options, error))) {
    parsed.exitCode = 2;
  }
  // A recording names the start time that reproduces its run, so a run that records without one
  // takes the local time of day now, as its scene would have at its start.
  if (!parsed.exitCode && !parsed.options.recordPath.empty() && !parsed.options.startTime) {
    parsed.options.startTime = host::ReadLocalTimeOfDay();
  }
  // Every fault is said on one line, whatever the parser's own message looked like.
  for (char& c : error) {
    if (c == '\n') c = ' ';
  }
  return parsed;
}

}  // namespace

host::Pace RunPace(const Options& options) {
  return PaceOf(options.speed, options.headless);
}

int EmulatedTurnsPerSecond(const Options& options) {
  return RunPace(options).EmulatedTurnsPerSecond();
}

std::string DefaultSettingsPath() {
  const std::string folder = os::ConfigHome();
  const char separator = os::kPathSeparator;
  return folder.empty() ? "" : folder + separator + "veldrim" + separator + "veldrim.conf";
}

ParsedOptions ParseOptions(int argc, const char* const* argv) {
  std::string failure;
  ParsedOptions parsed = ParseOnce(argc, argv, nullptr, failure);
  if (!failure.empty()) {
    host::ReportFailure(failure);
    std::fprintf(stderr, "%s\n", kUsage);
    return parsed;
  }
  if (parsed.exitCode || parsed.options.headless || parsed.options.IsSaver()) return parsed;
  const bool given = !parsed.options.settingsPath.empty();
  const std::string path = given ? parsed.options.settingsPath : DefaultSettingsPath();
  parsed.options.settingsPath = path;
  if (path.empty()) return parsed;
  std::string text, settingsFailure;
  switch (ReadSettingsFile(path, text, settingsFailure)) {
    case SettingsRead::Read: {
      ParsedOptions withSettings = ParseOnce(argc, argv, &text, settingsFailure);
      if (settingsFailure.empty()) {
        withSettings.options.settingsPath = path;
        return withSettings;
      }
      break;
    }
    case SettingsRead::Missing:
      // On a first start the default file does not exist yet, and that is fine. A file named on
      // the command line must be there.
      if (!given) return parsed;
      settingsFailure = std::string("it cannot be read: ") + std::strerror(ENOENT);
      break;
    case SettingsRead::Refused:
      break;
  }
  host::ReportFailure("the settings file " + runtime::ShownText(path) + " is not used, nor written",
                      settingsFailure + "; starting with the defaults");
  parsed.options.settingsBroken = true;
  return parsed;
}

}  // namespace veldrim::app
