// Random text as a --clock time of day.
//
// What must hold: a time is taken exactly when the text is HH:MM:SS.hh with two decimal digits a
// field and each field in its range, and a time taken, written back in that form, is the text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "machine/time_of_day.h"
#include "tests/fuzz/require.h"

using veldrim::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto time = veldrim::machine::ParseTimeOfDay(text);
  if (!time) return 0;
  Require(time->hour >= 0 && time->hour <= 23);
  Require(time->minute >= 0 && time->minute <= 59);
  Require(time->second >= 0 && time->second <= 59);
  Require(time->hundredth >= 0 && time->hundredth <= 99);
  char back[16];
  std::snprintf(back, sizeof back, "%02d:%02d:%02d.%02d", time->hour, time->minute, time->second,
                time->hundredth);
  Require(text == back);
  return 0;
}
