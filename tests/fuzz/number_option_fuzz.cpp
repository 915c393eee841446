// Random text as the number of an option (--turns, --scale, --display, --audio-buffer) and as a
// --speed.
//
// What must hold: a number is taken only inside its range, only from plain decimal digits (with a
// minus, and for a decimal one inner point), never as NaN or an infinity; a whole number taken
// reads back as the same digits less leading zeros; a speed is max or a whole number of turns.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "app/option_number.h"
#include "tests/fuzz/require.h"

namespace {

using veldrim::fuzz::Require;

bool PlainDigits(std::string_view text, bool point) {
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  bool seenPoint = false;
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  for (const char c : text) {
    if (c == '.' && point && !seenPoint) {
      seenPoint = true;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

std::string WithoutLeadingZeros(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  while (text.size() > 1 && text[0] == '0') text.remove_prefix(1);
  if (text == "0") return "0";
  return (negative ? "-" : "") + std::string(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte picks a range, the rest is the text.
  const std::uint8_t pick = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const std::int64_t lows[] = {1, 0, -5, std::numeric_limits<std::int64_t>::min()};
  const std::int64_t highs[] = {kMax, 16, 63, 5};
  const std::int64_t low = lows[pick % 4], high = highs[(pick / 4) % 4];
  if (const auto whole = veldrim::app::ParseWholeNumber(text, low, high)) {
    Require(*whole >= low && *whole <= high);
    Require(PlainDigits(text, false));
    Require(WithoutLeadingZeros(text) == std::to_string(*whole) || (text[0] == '-' && *whole == 0));
  }
  if (const auto decimal = veldrim::app::ParseDecimalNumber(text, 1, 100)) {
    Require(std::isfinite(*decimal) && *decimal >= 1 && *decimal <= 100);
    Require(PlainDigits(text, true));
  }
  if (const auto speed = veldrim::app::ParseSpeed(text)) {
    Require(speed->unpaced ? text == "max" : speed->turnsPerSecond >= 1);
  }
  return 0;
}
