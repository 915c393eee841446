#pragma once

#include <optional>
#include <string_view>

namespace veldrim::platform {

// The local time of day as the operating system gives it.
struct TimeOfDay {
  int hour = 0;       // 0-23
  int minute = 0;     // 0-59
  int second = 0;     // 0-59
  int hundredth = 0;  // 0-99
};

// The local time of day now.
TimeOfDay ReadLocalTimeOfDay();

// "HH:MM:SS.hh", each field in range; nothing otherwise.
std::optional<TimeOfDay> ParseTimeOfDay(std::string_view text);

}  // namespace veldrim::platform
