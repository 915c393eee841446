#pragma once
// The program's arithmetic: every statement is evaluated in an extended type with a 64-bit
// significand and its result is rounded once, to nearest with ties to even, when it is stored into
// a single-precision variable. Comparisons take the unrounded operands. Invalid operations,
// division by zero and overflow stop the program; underflow and inexact results do not.

#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/error.h"
#include "runtime/source_location.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace veldrim::runtime {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the arithmetic needs an extended type with a 64-bit significand");
static_assert(std::numeric_limits<float>::is_iec559, "single precision must be IEEE 754");

using Single = float;

// Stores a statement's result into a single: one rounding; a NaN, an infinity or a value beyond the
// single range is an overflow, so no variable ever holds one.
inline Single Store(Extended value, SourceLocation where = SourceLocation::current()) {
  const Single stored = static_cast<Single>(value);
  if (!std::isfinite(stored)) [[unlikely]] {
    Raise(kOverflow, where);
  }
  return stored;
}

// Zero over zero is an invalid operation ("Overflow"); any other value over zero a division by
// zero.
inline Extended Divide(Extended numerator, Extended denominator,
                       SourceLocation where = SourceLocation::current()) {
  if (denominator == 0) [[unlikely]] {
    Raise(numerator == 0 ? kOverflow : kDivisionByZero, where);
  }
  return numerator / denominator;
}

inline Extended SquareRoot(Extended value, SourceLocation where = SourceLocation::current()) {
  if (value < 0) [[unlikely]] {
    Raise(kIllegalFunctionCall, where);
  }
  return std::sqrt(value);
}

// Rounds to the nearest whole number, ties to even: the default rounding mode, which the program
// never changes. rint rather than nearbyint, since the inexact flag means nothing here and rint
// compiles to one instruction.
inline Extended RoundHalfEven(Extended value) {
  return std::rint(value);
}

// A single within the int range rounded to a whole number, ties to even. A single is exact at any
// width, so this is the same as rounding its extended value; SSE does it in one instruction.
inline std::int32_t RoundSingleToInt(Single value) {
#if defined(__SSE__)
  return _mm_cvtss_si32(_mm_set_ss(value));
#else
  return static_cast<std::int32_t>(std::rint(value));
#endif
}

inline Extended Floor(Extended value) {
  return std::floor(value);
}

// Stores a whole-number value into a 16-bit integer, with the overflow test.
inline std::int16_t StoreInt16(Extended whole, SourceLocation where = SourceLocation::current()) {
  if (!(whole >= std::numeric_limits<std::int16_t>::min() &&
        whole <= std::numeric_limits<std::int16_t>::max())) [[unlikely]] {
    Raise(kOverflow, where);
  }
  return static_cast<std::int16_t>(whole);
}

// Storing a real into a 16-bit integer rounds to nearest, ties to even.
inline std::int16_t RoundToInt16(Extended value, SourceLocation where = SourceLocation::current()) {
  return StoreInt16(RoundHalfEven(value), where);
}

// 16-bit addition with its overflow test.
inline std::int16_t AddInt16(std::int16_t a, std::int16_t b,
                             SourceLocation where = SourceLocation::current()) {
  // In whole numbers: it runs in every loop, where a round trip through the extended type would
  // cost a change of the rounding mode each time.
  const std::int32_t sum = std::int32_t{a} + std::int32_t{b};
  if (sum < std::numeric_limits<std::int16_t>::min() ||
      sum > std::numeric_limits<std::int16_t>::max()) [[unlikely]] {
    Raise(kOverflow, where);
  }
  return static_cast<std::int16_t>(sum);
}

}  // namespace veldrim::runtime
