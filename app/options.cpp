#include "app/options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <iostream>

namespace veldrim::app {

namespace {

constexpr const char* kUsage = "Usage: veldrim [OPTIONS]   (veldrim --help for more)";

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

}  // namespace

ParsedOptions ParseOptions(int argc, const char* const* argv) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  CLI::App cli{
      "veldrim: ten faces bounce over a 640x480 16-colour screen, collide elastically "
      "and click on each collision. Any key ends the animation; in the closing dialogue "
      "'?' shows the credit.",
      "veldrim"};
  cli.set_version_flag("--version", std::string("veldrim ") + VELDRIM_VERSION);
  cli.add_flag("--headless", options.headless,
               "Run without a window or sound device: a screen in memory, keys from --keys");

  std::string clockText;
  cli.add_option("--clock", clockText,
                 "The time of day the scene is seeded from, HH:MM:SS.hh, instead of the local "
                 "time (00:00:00.00 gives the reference scene)")
      ->type_name("HH:MM:SS.hh");
  std::int64_t turns = 0;
  auto* turnsOption = cli.add_option("--turns", turns,
                                     "Press a key just before the key poll of turn N, so the "
                                     "animation ends after turn N")
                          ->type_name("N")
                          ->check(CLI::PositiveNumber);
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
  auto* scaleOption =
      cli.add_option("--scale", options.scale,
                     "Show each screen pixel as an NxN block (default: the largest whole factor "
                     "whose window fits the desktop); in full screen, the largest factor allowed")
          ->type_name("N")
          ->check(CLI::PositiveNumber);
  auto* fullscreenOption =
      cli.add_flag("--fullscreen", options.fullscreen,
                   "Fill the display, the picture scaled by a whole factor amid black bars");
  auto* displayOption =
      cli.add_option("--display", options.display,
                     "The monitor for the window or full screen, counted from 0 (default 0)")
          ->type_name("N")
          ->check(CLI::NonNegativeNumber);
  auto* statsOption = cli.add_flag(
      "--stats", options.stats,
      "As the program ends, write the window's figures (frames shown, their rate, texture "
      "uploads, the time to the first frame, a sound device that could not be opened) to "
      "standard error");
  cli.add_option("--audio", options.audioPath,
                 "With --headless: write the speaker's output for the whole run as a 48 kHz WAV")
      ->type_name("FILE.wav")
      ->needs("--headless");
  cli.add_flag("--mute", options.mute, "Keep the speaker's timing but play nothing");
  auto* audioBufferOption =
      cli.add_option("--audio-buffer", options.audioBufferMs,
                     "The sound device's buffer in milliseconds, 1 to 100 (default 5): smaller "
                     "starts each click sooner, larger rides out a busy machine")
          ->check(CLI::Range(1.0, 100.0))
          ->type_name("MS");
  cli.add_option("--record", options.recordPath,
                 "Record the run as an animated GIF at 50 frames a second of emulated time (at "
                 "the --speed in force; the nominal speed when headless and unpaced)")
      ->type_name("FILE.gif");
  cli.add_option("--printer", options.printerPath,
                 "Append the printer copy (switched by Ctrl+PrtSc) to this file, created if "
                 "missing; without it the copy goes nowhere")
      ->type_name("FILE");
  for (auto* windowOption :
       {scaleOption, fullscreenOption, displayOption, statsOption, audioBufferOption}) {
    windowOption->excludes("--headless");
  }
  cli.footer(
      "Keys in the window are those of the PC: Ctrl+Break (the Pause key; Ctrl+ScrollLock counts "
      "as Ctrl+Break, for keyboards without one) breaks into the program, Ctrl+NumLock pauses it "
      "until another key, Ctrl+PrtSc (or Ctrl+F12, which desktops leave alone) switches the "
      "printer copy. Closing the window, SIGTERM or SIGHUP end the program at once; SIGINT "
      "(Ctrl+C in the terminal) is a break.");

  auto fail = [&](const std::string& reason) {
    std::fprintf(stderr, "veldrim: %s\n%s\n", reason.c_str(), kUsage);
    parsed.exitCode = 2;
    return parsed;
  };

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    parsed.exitCode = 0;
    return parsed;
  } catch (const CLI::CallForVersion& version) {
    std::cout << version.what() << "\n";
    parsed.exitCode = 0;
    return parsed;
  } catch (const CLI::ParseError& error) {
    return fail(error.what());
  }

  if (!clockText.empty() || cli.count("--clock") > 0) {
    options.clock = machine::ParseTimeOfDay(clockText);
    if (!options.clock) return fail("--clock: '" + clockText + "' is not a time HH:MM:SS.hh");
  }
  if (!speedText.empty()) {
    if (speedText == "max") {
      options.speed = host::Pace::Max();
    } else {
      int turnsPerSecond = 0;
      const auto [end, fault] =
          std::from_chars(speedText.data(), speedText.data() + speedText.size(), turnsPerSecond);
      if (fault != std::errc{} || end != speedText.data() + speedText.size() ||
          turnsPerSecond < 1) {
        return fail("--speed: '" + speedText + "' is neither a whole number of 1 or more nor max");
      }
      options.speed = host::Pace{turnsPerSecond, false};
    }
  } else if (cli.count("--speed") > 0) {
    return fail("--speed: '' is neither a whole number of 1 or more nor max");
  }
  std::string error;
  if (!keysText.empty() && !host::ParseKeyScript(keysText, options.keys, error)) {
    return fail("--keys: " + error);
  }
  if (turnsOption->count() > 0) {
    options.turns = turns;
    host::AddKeyAtTurn(options.keys, turns, "space");
  }
  return parsed;
}

}  // namespace veldrim::app
