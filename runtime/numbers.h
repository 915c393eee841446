#pragma once
// The program's arithmetic, which computes in an extended type and rounds once into singles.
// Every statement is evaluated in an extended type with a 64-bit significand. Its result is rounded
// once, to nearest with ties to even, when it is stored into a single-precision variable.
// Comparisons use the operands as they are, before any rounding. Invalid operations, division by
// zero and overflow stop the program. Underflow and inexact results do not.
//
// On x86-64, where the processor has it, the extended type is the x87 unit's long double.
// Everywhere else it is SoftExtended, the same arithmetic done in integers. This is needed on
// 64-bit ARM and WebAssembly because their long double has a 113-bit significand, so a statement
// of several operations could round differently there. Building with VELDRIM_SOFT_EXTENDED defined
// chooses SoftExtended on x86-64 too, so that both can be compared on one machine. The code uses
// only the name `Extended`, whichever type it stands for.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/bit_cast.h"
#include "runtime/error.h"
#include "runtime/soft_extended.h"
#include "runtime/source_location.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace veldrim::runtime {

#if defined(VELDRIM_SOFT_EXTENDED) || LDBL_MANT_DIG != 64
inline constexpr bool kSoftExtended = true;
using Extended = SoftExtended;
#else
inline constexpr bool kSoftExtended = false;
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the arithmetic needs an extended type with a 64-bit significand");

// The hardware's versions of the operations that SoftExtended provides, under the same names.
inline float ToSingle(long double value) {
  return static_cast<float>(value);
}
inline long double Sqrt(long double value) {
  return std::sqrt(value);
}
// Uses rint rather than nearbyint, because rint compiles to one instruction and the inexact flag
// means nothing here. rint rounds in the current mode, and the program never changes that mode
// from to nearest, ties to even.
inline long double RoundHalfEven(long double value) {
  return std::rint(value);
}
inline long double Floor(long double value) {
  return std::floor(value);
}
#endif
static_assert(std::numeric_limits<float>::is_iec559, "single precision must be IEEE 754");

using Single = float;

// Stores a statement's result into a single, rounding it once. A NaN, an infinity or a value
// beyond the single range is an overflow, so no variable ever holds one.
inline Single Store(Extended value, SourceLocation where = SourceLocation::current()) {
  const Single stored = ToSingle(value);
  if (!std::isfinite(stored)) [[unlikely]] {
    Raise(kOverflow, where);
  }
  return stored;
}

// StoreSum and StoreDifference store the sum or the difference of two singles, computed directly
// in single precision. They store the same single as Store(Extended{a} + b), with the same overflow
// test, for either extended type and on every processor. The reason is that rounding the exact
// result first to the extended type's 64 bits and then to 24 bits gives the same as rounding it
// once to 24 bits, since 64 >= 2 * 24 + 2. A sum of singles that lands among the single subnormals
// is exact anyway. These serve the one-operation statements that run every turn.
inline Single StoreSum(Single a, Single b, SourceLocation where = SourceLocation::current()) {
  const Single sum = a + b;
  if (!std::isfinite(sum)) [[unlikely]] {
    Raise(kOverflow, where);
  }
  return sum;
}

inline Single StoreDifference(Single a, Single b,
                              SourceLocation where = SourceLocation::current()) {
  const Single difference = a - b;
  if (!std::isfinite(difference)) [[unlikely]] {
    Raise(kOverflow, where);
  }
  return difference;
}

// Divides, after checking the denominator. Zero over zero is an invalid operation, reported as
// "Overflow". Any other value over zero is a division by zero.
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
  return Sqrt(value);
}

// RoundSingleToInt done in integer operations, for processors without SSE. It gives the same result
// as the SSE instruction for every single. That includes a value outside the int range or a NaN,
// for which the instruction gives the int's smallest value.
constexpr std::int32_t RoundSingleToIntPortable(Single value) {
  const auto bits = BitCast<std::uint32_t>(value);
  const auto biased = static_cast<std::int32_t>((bits >> 23) & 0xFF);
  const bool negative = (bits >> 31) != 0;
  if (biased >= 127 + 31) return std::numeric_limits<std::int32_t>::min();  // |value| >= 2^31
  if (biased < 126) return 0;                                               // |value| < 1/2
  // value = significand * 2^(biased - 150), with 24 significant bits.
  const std::uint32_t significand = (bits & 0x7FFFFF) | 0x800000;
  std::uint32_t magnitude;
  if (biased >= 150) {
    magnitude = significand << (biased - 150);
  } else {
    const int drop = 150 - biased;  // 1 to 24
    const std::uint32_t kept = significand >> drop;
    const std::uint32_t rest = significand & ((std::uint32_t{1} << drop) - 1);
    const std::uint32_t half = std::uint32_t{1} << (drop - 1);
    magnitude = kept + ((rest > half || (rest == half && (kept & 1) != 0)) ? 1 : 0);
  }
  return static_cast<std::int32_t>(negative ? 0 - magnitude : magnitude);
}

// Rounds a single within the int range to a whole number, ties to even. The extended type holds
// every single exactly, so this is the same as rounding its extended value. SSE does it in one
// instruction.
inline std::int32_t RoundSingleToInt(Single value) {
#if defined(__SSE__)
  return _mm_cvtss_si32(_mm_set_ss(value));
#else
  return RoundSingleToIntPortable(value);
#endif
}

// Stores a whole-number value into a 16-bit integer, with the overflow test.
inline std::int16_t StoreInt16(Extended whole, SourceLocation where = SourceLocation::current()) {
  if (!(whole >= std::numeric_limits<std::int16_t>::min() &&
        whole <= std::numeric_limits<std::int16_t>::max())) [[unlikely]] {
    Raise(kOverflow, where);
  }
  return static_cast<std::int16_t>(whole);
}

// Stores a real into a 16-bit integer, rounded to nearest with ties to even.
inline std::int16_t RoundToInt16(Extended value, SourceLocation where = SourceLocation::current()) {
  return StoreInt16(RoundHalfEven(value), where);
}

// 16-bit addition with its overflow test.
inline std::int16_t AddInt16(std::int16_t a, std::int16_t b,
                             SourceLocation where = SourceLocation::current()) {
  // Computed in whole numbers, because this runs in every loop. A round trip through the extended
  // type would cost a change of the rounding mode each time.
  const std::int32_t sum = std::int32_t{a} + std::int32_t{b};
  if (sum < std::numeric_limits<std::int16_t>::min() ||
      sum > std::numeric_limits<std::int16_t>::max()) [[unlikely]] {
    Raise(kOverflow, where);
  }
  return static_cast<std::int16_t>(sum);
}

}  // namespace veldrim::runtime
