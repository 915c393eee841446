#pragma once
// A tone request to the speaker: its frequency in hertz and its duration in ticks of the
// time-of-day clock (65536/1193180 s), as the speaker and timer take it.

#include <cstdint>

#include "runtime/numbers.h"
#include "runtime/source_location.h"

namespace veldrim::machine {

inline constexpr std::int32_t kTimerHz = 1193180;
inline constexpr std::int32_t kUnitTimerCounts = 2048;  // one unit: a 32nd of a clock tick

struct ToneRequest {
  std::int32_t units = 0;     // length in units of 2048/1193180 s; 0 sounds nothing
  std::uint16_t divisor = 0;  // the timer's divisor for the pitch
};

// Validates and converts a request: frequencies 37 to 32767 Hz, durations from 0 to below 65535.5
// ticks; anything else is an illegal function call.
inline ToneRequest MakeToneRequest(
    std::int32_t frequency, runtime::Single durationTicks,
    runtime::SourceLocation where = runtime::SourceLocation::current()) {
  using runtime::Extended;
  if (frequency < 37 || frequency > 32767 || !(durationTicks >= 0) || !(durationTicks < 65535.5f))
      [[unlikely]] {
    runtime::Raise(runtime::kIllegalFunctionCall, where);
  }
  const auto n = static_cast<std::int32_t>(runtime::RoundHalfEven(Extended{22} * durationTicks));
  return ToneRequest{n + n / 2, static_cast<std::uint16_t>(kTimerHz / frequency)};
}

}  // namespace veldrim::machine
