#pragma once
// The command line. Every option is ours: the program itself takes none.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/key_script.h"

namespace veldrim::app {

struct Options {
  bool headless = false;
  std::optional<platform::TimeOfDay> clock;
  std::optional<std::int64_t> turns;
  platform::KeyScript keys;
  std::string screenshotPath;
  std::string statePath;
};

struct ParsedOptions {
  Options options;
  std::optional<int> exitCode;  // set when the program must end at once (help, version, a fault)
};

// Parses argv; writes help and version to standard output and faults to standard error.
ParsedOptions ParseOptions(int argc, const char* const* argv);

}  // namespace veldrim::app
