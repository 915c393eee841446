#pragma once
// A tone request to the speaker, in the form that the speaker and the timer take.
// It is made from a frequency in hertz and a duration in ticks of the time-of-day clock. A tick is
// 65536/1193180 s.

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

// Checks a request and converts it to the timer's units and divisor. It takes frequencies from 37
// to 32767 Hz and durations from 0 to below 65535.5 ticks. Anything else is an illegal function
// call.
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
