#pragma once
// Operands for testing an extended type: random values that reach every branch of the rounding
// (sparse and full significands, runs of ones, values next to powers of two, pairs that cancel,
// pairs whose sum or product lands exactly halfway) and the hardware's long double beside them.

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "runtime/soft_extended.h"

namespace veldrim::runtime::testing {

using Random = std::mt19937_64;

// How many random operands each differential test takes: 10^7 unless VELDRIM_DIFFERENTIAL_COUNT
// says otherwise (more for a long run, fewer under the sanitizers).
inline std::uint64_t DifferentialCount() {
  static const std::uint64_t count = [] {
    const char* text = std::getenv("VELDRIM_DIFFERENTIAL_COUNT");
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : 10'000'000;
  }();
  return count;
}

// A fixed seed, so that a failure repeats; VELDRIM_DIFFERENTIAL_SEED picks another sequence.
inline Random MakeRandom(std::uint64_t stream) {
  const char* text = std::getenv("VELDRIM_DIFFERENTIAL_SEED");
  const std::uint64_t seed = text != nullptr ? std::strtoull(text, nullptr, 10) : 20261222;
  return Random(seed * 1000003 + stream);
}

inline std::uint64_t Below(Random& random, std::uint64_t bound) {
  return random() % bound;
}

inline std::int32_t Between(Random& random, std::int32_t low, std::int32_t high) {
  return low + static_cast<std::int32_t>(Below(random, static_cast<std::uint64_t>(high - low + 1)));
}

// A normalised 64-bit significand of one of several shapes.
inline std::uint64_t RandomSignificand(Random& random) {
  constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  switch (Below(random, 8)) {
    case 0:  // a few bits: products and sums of these are often exact or exactly halfway
    {
      std::uint64_t bits = kTop;
      for (std::uint64_t n = Below(random, 4); n > 0; --n) bits |= kTop >> Below(random, 64);
      return bits;
    }
    case 1:  // ones, then zeros
      return ~std::uint64_t{0} << Below(random, 64);
    case 2:  // next to a power of two, from either side
      return Below(random, 2) ? kTop + Below(random, 16) : ~std::uint64_t{0} - Below(random, 16);
    case 3:  // a single's 24 bits, then a pattern that decides its rounding: a tie, or next to one
    {
      const std::uint64_t high = (random() | (std::uint64_t{1} << 23)) << 40;
      const std::uint64_t tail[] = {0, std::uint64_t{1} << 39, (std::uint64_t{1} << 39) - 1,
                                    (std::uint64_t{1} << 39) + 1,
                                    random() & ((std::uint64_t{1} << 40) - 1)};
      return high | tail[Below(random, 5)];
    }
    case 4:  // a random number of low bits cleared
      return (random() | kTop) & (~std::uint64_t{0} << Below(random, 64));
    default:
      return random() | kTop;
  }
}

inline SoftExtended RandomExtended(Random& random, std::int32_t lowExponent,
                                   std::int32_t highExponent) {
  if (Below(random, 64) == 0) return Below(random, 2) ? -SoftExtended{} : SoftExtended{};
  return SoftExtended::FromParts(Below(random, 2) != 0, RandomSignificand(random),
                                 Between(random, lowExponent, highExponent) - 63);
}

// A second operand made from the first: the same magnitude give or take a little (cancellation),
// or smaller by a shift that makes the dropped part exactly half (ties), or unrelated.
inline SoftExtended RelatedOperand(Random& random, SoftExtended a, std::int32_t span) {
  if (a.IsZero()) return RandomExtended(random, -span, span);
  const bool sign = Below(random, 2) != 0;
  switch (Below(random, 4)) {
    case 0: {
      const std::int32_t shift = Between(random, -1, 1);
      const std::uint64_t delta =
          Below(random, 2) ? Below(random, 1024) : random() >> Below(random, 64);
      const std::uint64_t significand =
          Below(random, 2) ? a.significand() - delta : a.significand() + delta;
      return SoftExtended::FromParts(sign, significand, a.exponent() + shift - 63);
    }
    case 1: {
      // 2^k * (odd): aligned to a, its lowest set bit falls just past a's last place or further.
      const std::int32_t distance = Between(random, 1, 70);
      const std::uint64_t odd = (RandomSignificand(random) >> Below(random, 64)) | 1;
      return SoftExtended::FromParts(sign, odd, a.exponent() - 63 - distance);
    }
    case 2:
      return SoftExtended::FromParts(sign, RandomSignificand(random),
                                     a.exponent() - Between(random, 0, 140) - 63);
    default:
      return RandomExtended(random, -span, span);
  }
}

// Any finite single, or one of the program's kind (a few hundred pixels, a fraction of one).
inline float RandomSingle(Random& random) {
  for (;;) {
    float value;
    switch (Below(random, 4)) {
      case 0:
        value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        break;
      case 1:
        value = std::ldexp(static_cast<float>(random() >> 40), Between(random, -30, 10) - 24);
        if (Below(random, 2)) value = -value;
        break;
      case 2:  // subnormal or next to the smallest normal
        value = std::bit_cast<float>(static_cast<std::uint32_t>(random() % 0x01000000u) |
                                     (Below(random, 2) ? 0x80000000u : 0u));
        break;
      default:
        value = ToSingle(RandomExtended(random, -40, 40));
    }
    if (std::isfinite(value)) return value;
  }
}

#if LDBL_MANT_DIG == 64
// The hardware type and SoftExtended hold the same values; these move one to the other exactly.
inline long double ToHardware(SoftExtended value) {
  if (value.IsZero()) return value.negative() ? -0.0L : 0.0L;
  const long double magnitude =
      std::ldexp(static_cast<long double>(value.significand()), value.exponent() - 63);
  return value.negative() ? -magnitude : magnitude;
}

inline SoftExtended FromHardware(long double value) {
  if (value == 0) return std::signbit(value) ? -SoftExtended{} : SoftExtended{};
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);  // in [1/2, 1)
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  return SoftExtended::FromParts(std::signbit(value), significand, exponent - 64);
}

// Equal bit for bit, the sign of a zero included.
inline bool Same(SoftExtended soft, long double hardware) {
  const SoftExtended expected = FromHardware(hardware);
  return soft.negative() == expected.negative() && soft.significand() == expected.significand() &&
         (soft.IsZero() || soft.exponent() == expected.exponent());
}
#endif

}  // namespace veldrim::runtime::testing
