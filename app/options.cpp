#include "app/options.h"

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>

#include "app/option_number.h"
#include "host/report.h"

namespace veldrim::app {

namespace {

constexpr const char* kUsage = "Usage: veldrim [OPTIONS]   (veldrim --help for more)";

constexpr std::int64_t kMaxTurns = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMaxSpeed = std::numeric_limits<int>::max();
constexpr std::int64_t kMaxScale = 16;
constexpr std::int64_t kMaxDisplay = 63;
constexpr double kMinAudioBufferMs = 1;
constexpr double kMaxAudioBufferMs = 100;

// The options that only a window has.
constexpr std::array<std::string_view, 7> kWindowOptions{
    "--scale", "--fullscreen", "--scaling", "--display", "--stats", "--audio-buffer", "--config"};

// Help that shows each option with its value's name only: the parser's own notes (the checks,
// which options exclude which) are its business, and the text of each option says it in words.
class PlainFormatter final : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    if (option->get_type_size() == 0 || option->get_type_name().empty()) return "";
    return " " + option->get_type_name();
  }
};

// Help and version go whole to standard output; one that cannot take them (a full device, a closed
// pipe) is a failure of ours, as for any tool.
int WriteHelpText(std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = write(1, text.data(), text.size());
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

// One reading of the command line, with the settings file at `settings` under it (none: the
// command line alone). A fault leaves its reason in `failure`, for the caller to say.
ParsedOptions ParseOnce(int argc, const char* const* argv, const std::string* settings,
                        std::string& failure) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  CLI::App cli{
      "veldrim: ten faces bounce over a 640x480 16-colour screen, collide elastically "
      "and click on each collision. Any key ends the animation; in the closing dialogue "
      "'?' shows the credit.",
      "veldrim"};
  cli.formatter(std::make_shared<PlainFormatter>());
  // Stray arguments are gathered and named together, in the order given.
  cli.allow_extras();
  // ...but a settings file names only settings.
  cli.allow_config_extras(CLI::config_extras_mode::error);
  cli.set_version_flag("--version", std::string("veldrim ") + VELDRIM_VERSION)->configurable(false);
  cli.get_help_ptr()->configurable(false);
  // A headless run is the reproducible one: the settings file never reaches it.
  cli.add_flag("--headless", options.headless,
               "Run without a window or sound device: a screen in memory, keys from --keys; the "
               "settings file is not read")
      ->configurable(false);
  constexpr const char* kSettingsHelp =
      "The settings file: any option below as NAME = VALUE lines (e.g. scale = 2, fullscreen = "
      "true, scaling = \"sharp\"), the command line winning over it; the window's scale, full "
      "screen and scaling are written back to it as the program ends (default: "
      "$XDG_CONFIG_HOME/veldrim/veldrim.conf, or ~/.config/veldrim/veldrim.conf)";
  if (settings != nullptr) {
    // Required: the caller reads a file only when there is one, so one that cannot be read is
    // said.
    cli.set_config("--config", *settings, kSettingsHelp, true)->type_name("FILE");
  } else {
    cli.add_option("--config", options.settingsPath, kSettingsHelp)
        ->type_name("FILE")
        ->configurable(false);
  }

  std::string clockText;
  cli.add_option("--clock", clockText,
                 "The time of day the scene is seeded from, HH:MM:SS.hh, instead of the local "
                 "time (00:00:00.00 gives the reference scene)")
      ->type_name("HH:MM:SS.hh");
  // Numbers are taken as text and read by the one number reader, which refuses in words.
  std::string turnsText;
  auto* turnsOption = cli.add_option("--turns", turnsText,
                                     "Press a key just before the key poll of turn N, so the "
                                     "animation ends after turn N")
                          ->type_name("N");
  std::string keysText;
  cli.add_option("--keys", keysText, KeysHelp())->type_name("LIST");
  cli.add_option("--screenshot", options.screenshotPath,
                 "As the program ends, write the screen as an indexed PNG")
      ->type_name("FILE.png");
  cli.add_option("--state", options.statePath,
                 "As the program ends, write the turn count, the current ball, the clicks and "
                 "the ball table as text")
      ->type_name("FILE");

  std::string speedText;
  cli.add_option("--speed", speedText, SpeedHelp())->type_name("N|max");
  std::string scaleText;
  auto* scaleOption =
      cli.add_option("--scale", scaleText,
                     "Show each screen pixel as an NxN block, N from 1 to 16 (default: the largest "
                     "whole factor whose window fits the desktop; a larger N is brought down to "
                     "that, and a larger window can still be had by resizing it, where the window "
                     "manager allows a window larger than the desktop); in full screen with "
                     "--scaling integer, the largest factor allowed")
          ->type_name("N");
  cli.add_flag("--fullscreen", options.fullscreen,
               "Start in desktop full screen on the monitor (Alt+Enter or F11 switch between it "
               "and the window; --fullscreen=false starts in the window whatever the settings "
               "say)");
  std::string scalingText;
  auto* scalingOption =
      cli.add_option("--scaling", scalingText,
                     "integer: whole NxN blocks amid black bars (the default in a window); sharp: "
                     "whole blocks, then smoothly up to fill the window or screen keeping the "
                     "aspect, crisp without uneven pixel widths (the default in full screen, "
                     "where whole factors alone often leave a small picture)")
          ->type_name("integer|sharp");
  std::string displayText;
  auto* displayOption =
      cli.add_option("--display", displayText,
                     "The monitor for the window or full screen, counted from 0 (default 0)")
          ->type_name("N");
  cli.add_flag("--stats", options.stats,
               "As the program ends, write the window's figures (frames shown, their rate, texture "
               "uploads, the time to the first frame) to "
               "standard error");
  cli.add_option("--audio", options.audioPath,
                 "With --headless: write the speaker's output for the whole run as a 48 kHz WAV")
      ->type_name("FILE.wav");
  cli.add_flag("--mute", options.mute, "Keep the speaker's timing but play nothing");
  std::string audioBufferText;
  auto* audioBufferOption =
      cli.add_option("--audio-buffer", audioBufferText,
                     "The sound device's buffer in milliseconds, 1 to 100 (default 5): smaller "
                     "starts each click sooner, larger rides out a busy machine")
          ->type_name("MS");
  cli.add_option("--record", options.recordPath,
                 "Record the run as an animated GIF at 50 frames a second of emulated time (at "
                 "the --speed in force; the nominal speed when headless and unpaced)")
      ->type_name("FILE.gif");
  cli.add_option("--printer", options.printerPath,
                 "Append the printer copy (switched by Ctrl+PrtSc) to this file, created if "
                 "missing; without it the copy goes nowhere")
      ->type_name("FILE");
  cli.footer(
      "Keys in the window are those of the PC: Ctrl+Break (the Pause key; Ctrl+ScrollLock counts "
      "as Ctrl+Break, for keyboards without one) breaks into the program, Ctrl+NumLock pauses it "
      "until another key, Ctrl+PrtSc (or Ctrl+F12, which desktops leave alone) switches the "
      "printer copy. Closing the window, SIGTERM or SIGHUP end the program at once; SIGINT "
      "(Ctrl+C in the terminal) is a break.");

  // One line for any fault, whatever the parser's own message looked like.
  auto fail = [&](std::string reason) {
    for (char& c : reason) {
      if (c == '\n') c = ' ';
    }
    failure = reason;
    parsed.exitCode = 2;
    return parsed;
  };

  // Help wins over anything else on the line, however wrong the rest.
  if (AsksForHelp(argc, argv)) {
    parsed.exitCode = WriteHelpText(cli.help());
    return parsed;
  }
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    parsed.exitCode = WriteHelpText(cli.help());
    return parsed;
  } catch (const CLI::CallForVersion& version) {
    parsed.exitCode = WriteHelpText(std::string(version.what()) + "\n");
    return parsed;
  } catch (const CLI::ArgumentMismatch& error) {
    // The parser says "--turns: 1 required N missing" for an option left without its value.
    const std::string what = error.what();
    const std::size_t colon = what.find(':');
    if (colon != std::string::npos && what.ends_with(" missing")) {
      return fail(what.substr(0, colon) + " needs a value");
    }
    return fail(what);
  } catch (const CLI::ParseError& error) {
    return fail(error.what());
  }
  if (const std::vector<std::string> extras = cli.remaining(); !extras.empty()) {
    std::string list;
    for (const std::string& extra : extras) list += (list.empty() ? "'" : ", '") + extra + "'";
    return fail((extras.size() == 1 ? "unexpected argument " : "unexpected arguments ") + list);
  }
  if (options.headless) {
    for (const std::string_view name : kWindowOptions) {
      if (cli.count(std::string(name)) > 0) {
        return fail(std::string(name) + " is for the window and cannot go with --headless");
      }
    }
  } else if (cli.count("--audio") > 0) {
    return fail("--audio needs --headless (the window plays its sound on the sound device)");
  }

  if (cli.count("--clock") > 0) {
    options.clock = machine::ParseTimeOfDay(clockText);
    if (!options.clock) {
      return fail("--clock must be a time of day HH:MM:SS.hh from 00:00:00.00 to 23:59:59.99");
    }
  }
  if (cli.count("--speed") > 0) {
    if (speedText == "max") {
      options.speed = host::Pace::Max();
    } else if (const auto rate = ParseWholeNumber(speedText, 1, kMaxSpeed)) {
      options.speed = host::Pace{static_cast<int>(*rate), false};
    } else {
      return fail(WholeNumberRule("--speed", 1, kMaxSpeed) + ", or max");
    }
  }
  if (scalingOption->count() > 0) {
    if (scalingText != "integer" && scalingText != "sharp") {
      return fail("--scaling must be integer or sharp");
    }
    options.scaling = scalingText;
  }
  if (scaleOption->count() > 0) {
    const auto scale = ParseWholeNumber(scaleText, 1, kMaxScale);
    if (!scale) return fail(WholeNumberRule("--scale", 1, kMaxScale));
    options.scale = static_cast<int>(*scale);
  }
  if (displayOption->count() > 0) {
    const auto display = ParseWholeNumber(displayText, 0, kMaxDisplay);
    if (!display) return fail(WholeNumberRule("--display", 0, kMaxDisplay));
    options.display = static_cast<int>(*display);
  }
  if (audioBufferOption->count() > 0) {
    const auto ms = ParseDecimalNumber(audioBufferText, kMinAudioBufferMs, kMaxAudioBufferMs);
    if (!ms) return fail(DecimalNumberRule("--audio-buffer", kMinAudioBufferMs, kMaxAudioBufferMs));
    options.audioBufferMs = *ms;
  }
  std::string error;
  if (cli.count("--keys") > 0 && !host::ParseKeyScript(keysText, options.keys, error)) {
    return fail("--keys: " + error);
  }
  if (turnsOption->count() > 0) {
    const auto turns = ParseWholeNumber(turnsText, 1, kMaxTurns);
    if (!turns) return fail(WholeNumberRule("--turns", 1, kMaxTurns));
    options.turns = *turns;
    host::AddKeyAtTurn(options.keys, *turns, "space");
  }
  return parsed;
}

// What is wrong with the settings file, in its own words rather than the parser's.
std::string SettingsFault(const std::string& what) {
  constexpr std::string_view kUnknown = "INI was not able to parse ";
  if (what.starts_with(kUnknown)) return "'" + what.substr(kUnknown.size()) + "' is no setting";
  if (what.ends_with("was not readable (missing?)")) return "it cannot be read";
  constexpr std::string_view kCommandLineOnly =
      ": This option is not allowed in a configuration file";
  if (what.ends_with(kCommandLineOnly)) {
    return "'" + what.substr(0, what.size() - kCommandLineOnly.size()) +
           "' is for the command line only";
  }
  return what;
}

}  // namespace

std::string DefaultSettingsPath() {
  // Only an absolute XDG_CONFIG_HOME counts; otherwise the folder it stands for by default.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/veldrim/veldrim.conf";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0')
    return std::string(home) + "/.config/veldrim/veldrim.conf";
  return "";
}

ParsedOptions ParseOptions(int argc, const char* const* argv) {
  std::string failure;
  ParsedOptions parsed = ParseOnce(argc, argv, nullptr, failure);
  if (!failure.empty()) {
    std::fprintf(stderr, "veldrim: %s\n%s\n", failure.c_str(), kUsage);
    return parsed;
  }
  if (parsed.exitCode || parsed.options.headless) return parsed;
  const bool given = !parsed.options.settingsPath.empty();
  const std::string path = given ? parsed.options.settingsPath : DefaultSettingsPath();
  parsed.options.settingsPath = path;
  std::error_code status;
  // A first start has no settings yet; anything else there is read, or said why not.
  if (path.empty() || (!given && !std::filesystem::exists(path, status) && !status)) return parsed;
  std::string settingsFailure;
  ParsedOptions withSettings;
  try {
    withSettings = ParseOnce(argc, argv, &path, settingsFailure);
  } catch (const CLI::Error& error) {
    settingsFailure = error.what();
  }
  if (settingsFailure.empty()) {
    withSettings.options.settingsPath = path;
    return withSettings;
  }
  host::ReportFailure("the settings file " + path + " is not used, nor written",
                      SettingsFault(settingsFailure) + "; starting with the defaults");
  parsed.options.settingsBroken = true;
  return parsed;
}

}  // namespace veldrim::app
