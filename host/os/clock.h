#pragma once
// The system's clocks: the local time of day and a monotonic clock to sleep on.

#include <chrono>

namespace veldrim::os {

// A moment of the local time of day, to the hundredth of a second.
struct LocalTime {
  int hour = 0;
  int minute = 0;
  int second = 0;  // 0 to 59: a leap second reads as the one before it
  int centisecond = 0;
};

// The local time of day now, in the user's time zone.
LocalTime LocalTimeNow();

// The monotonic clock's reading now, from an unspecified start.
std::chrono::nanoseconds MonotonicNow();
// Sleeps until the monotonic clock reads at least `deadline`, whatever signal comes meanwhile.
void SleepUntil(std::chrono::nanoseconds deadline);

}  // namespace veldrim::os
