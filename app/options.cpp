#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

namespace veldrim::app {

namespace {

constexpr const char* kUsage = "Usage: veldrim [OPTIONS]   (veldrim --help for more)";

std::string KeysHelp() {
  return "Scripted key presses: comma-separated TURN:KEY items, e.g. 500:a,501:? ; each reaches "
         "the keyboard just before the key poll of turn TURN, in the order given; when the "
         "program waits for a key, the next item reaches it then, whatever its turn. KEY is " +
         std::string(platform::KeyScriptNames()) + ".";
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
                 "time (00:00:00.00 gives the reference scene)");
  std::int64_t turns = 0;
  auto* turnsOption = cli.add_option("--turns", turns,
                                     "Press a key just before the key poll of turn N, so the "
                                     "animation ends after turn N")
                          ->check(CLI::PositiveNumber);
  std::string keysText;
  cli.add_option("--keys", keysText, KeysHelp());
  cli.add_option("--screenshot", options.screenshotPath,
                 "As the program ends, write the screen as an indexed PNG");
  cli.add_option("--state", options.statePath,
                 "As the program ends, write the turn count, the current ball, the clicks and "
                 "the ball table as text");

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
    options.clock = platform::ParseTimeOfDay(clockText);
    if (!options.clock) return fail("--clock: '" + clockText + "' is not a time HH:MM:SS.hh");
  }
  std::string error;
  if (!keysText.empty() && !platform::ParseKeyScript(keysText, options.keys, error)) {
    return fail("--keys: " + error);
  }
  if (turnsOption->count() > 0) {
    options.turns = turns;
    platform::AddKeyAtTurn(options.keys, turns, "space");
  }
  return parsed;
}

}  // namespace veldrim::app
