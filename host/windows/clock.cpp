#include "host/os/clock.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <cstdint>

namespace veldrim::os {

namespace {

// The precise kind of timer, which the system's headers here may not name yet.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

constexpr std::int64_t kNsPerSecond = 1'000'000'000;
constexpr std::int64_t kNsPerTick = 100;  // the unit of a waitable timer's due time

std::int64_t CounterFrequency() {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER value{};
    QueryPerformanceFrequency(&value);
    return static_cast<std::int64_t>(value.QuadPart);
  }();
  return frequency;
}

// A timer of this thread's to sleep on. The high-resolution kind wakes within a millisecond; where
// the system lacks it, the plain kind does with the system's timer set to a millisecond, since the
// default tick (about 16 ms) is longer than a frame.
HANDLE SleepTimer() {
  thread_local const HANDLE timer = [] {
    HANDLE precise = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                            TIMER_ALL_ACCESS);
    if (precise != nullptr) return precise;
    static const bool fineTicks = timeBeginPeriod(1) == TIMERR_NOERROR;
    static_cast<void>(fineTicks);
    return CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  }();
  return timer;
}

}  // namespace

LocalTime LocalTimeNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return LocalTime{now.wHour, now.wMinute, now.wSecond > 59 ? 59 : now.wSecond,
                   now.wMilliseconds / 10};
}

std::chrono::nanoseconds MonotonicNow() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  const std::int64_t frequency = CounterFrequency();
  const std::int64_t ticks = counter.QuadPart;
  // In two parts, so that a counter running for years does not overflow when scaled.
  const std::int64_t seconds = ticks / frequency;
  const std::int64_t rest = ticks % frequency;
  return std::chrono::nanoseconds(seconds * kNsPerSecond + rest * kNsPerSecond / frequency);
}

void SleepUntil(std::chrono::nanoseconds deadline) {
  const HANDLE timer = SleepTimer();
  for (;;) {
    const std::int64_t left = (deadline - MonotonicNow()).count();
    if (left <= 0) return;
    if (timer == nullptr) {
      Sleep(static_cast<DWORD>((left + 999'999) / 1'000'000));
      continue;
    }
    // A negative due time is relative to now.
    LARGE_INTEGER due{};
    due.QuadPart = -((left + kNsPerTick - 1) / kNsPerTick);
    if (!SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
      Sleep(1);
      continue;
    }
    WaitForSingleObject(timer, INFINITE);
  }
}

}  // namespace veldrim::os
