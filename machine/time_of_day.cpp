/*
 * Converts a time of day to and from its fixed text form of 11 characters, giving no value for
 * text that is malformed or out of range.
 */
#include "machine/time_of_day.h"

#include <cctype>
#include <cstdio>

namespace veldrim::machine {

std::optional<TimeOfDay> ParseTimeOfDay(std::string_view text) {
  // Each field must have exactly two digits, so that a value never means something it does not
  // say.
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return std::nullopt;
  int fields[4];
  for (int f = 0; f < 4; ++f) {
    const char high = text[static_cast<std::size_t>(f * 3)];
    const char low = text[static_cast<std::size_t>(f * 3 + 1)];
    // The casts matter because isdigit is undefined for a negative char other than EOF.
    if (!std::isdigit(static_cast<unsigned char>(high)) ||
        !std::isdigit(static_cast<unsigned char>(low))) {
      return std::nullopt;
    }
    fields[f] = (high - '0') * 10 + (low - '0');
  }
  // Hundredths need no test, as two digits cannot exceed 99.
  if (fields[0] > 23 || fields[1] > 59 || fields[2] > 59) return std::nullopt;
  return TimeOfDay{fields[0], fields[1], fields[2], fields[3]};
}

std::string FormatTimeOfDay(const TimeOfDay& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", time.hour, time.minute, time.second,
                time.hundredth);
  return text;
}

}  // namespace veldrim::machine
