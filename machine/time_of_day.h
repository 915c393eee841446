#pragma once
// The time of day, as the PC's clock service gives it.

#include <optional>
#include <string>
#include <string_view>

namespace veldrim::machine {

struct TimeOfDay {
  int hour = 0;       // 0-23
  int minute = 0;     // 0-59
  int second = 0;     // 0-59
  int hundredth = 0;  // 0-99
};

// Reads "HH:MM:SS.hh" with each field in range. Gives nothing for any other text.
std::optional<TimeOfDay> ParseTimeOfDay(std::string_view text);
// The time as "HH:MM:SS.hh", the form ParseTimeOfDay reads.
std::string FormatTimeOfDay(const TimeOfDay& time);

}  // namespace veldrim::machine
