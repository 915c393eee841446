/*
 * Reads the wall clock for display and the monotonic clock for timing and sleeping.
 */
#include "host/os/clock.h"

#include <sys/time.h>
#include <time.h>

#include <cerrno>
#include <ctime>

namespace veldrim::os {

namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

}  // namespace

LocalTime LocalTimeNow() {
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  const std::time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  // A leap second, 60, is given as 59. Microseconds become hundredths, rounded down: 987654 gives
  // 98.
  return LocalTime{local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                   static_cast<int>(now.tv_usec / 10000)};
}

std::chrono::nanoseconds MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::nanoseconds(std::int64_t{now.tv_sec} * kNsPerSecond + now.tv_nsec);
}

void SleepUntil(std::chrono::nanoseconds deadline) {
  const std::int64_t ns = deadline.count();
  const timespec at{static_cast<time_t>(ns / kNsPerSecond), static_cast<long>(ns % kNsPerSecond)};
  // The deadline is absolute, on MonotonicNow's clock, so a sleep resumed after a signal still
  // ends on time.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

}  // namespace veldrim::os
