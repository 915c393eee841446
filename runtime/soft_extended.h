#pragma once
// SoftExtended, an extended real with a 64-bit significand that is computed in integers.
// It gives the same numbers as the x87 unit's extended type on every processor. Each operation
// forms its exact result, or enough of it: the bits that decide the rounding and whether anything
// lies beyond them. It rounds that once to 64 significant bits, to nearest with ties to even, the
// x87 unit's default. No step uses a floating-point instruction, so no target's rounding leaks in.
//
// The value is (-1)^negative * significand * 2^(exponent - 63). The significand is normalised, with
// its top bit set, and `exponent` is the power of two of that top bit, as in the x87 format. Zero
// has a significand of 0 and keeps its sign, by the hardware's rules for the sign of a zero result.
//
// The exponent is an int32, wider than the x87 format's 15 bits on purpose: no value of the program
// overflows or becomes subnormal here, so no rounding step has to handle either. Every statement
// starts from singles (magnitudes from 2^-149 to below 2^128) and small whole numbers. The widest
// statements are the collision's. In ka = (dx * aux + dy * auy) / h, the sum of two products is
// below 2^257 and, unless zero, at least 2^-298 (two subnormals multiplied). The divisor h may be a
// subnormal or as large as the largest single. The contact test squares differences of singles and
// adds them. So every intermediate of the program is zero or lies between 2^-430 and 2^410 in size.
// That is far inside this int32, and inside the x87 unit's own range (2^-16382 to 2^16384) too. So
// the hardware never meets its overflow or its subnormals either, which is why the two agree bit
// for bit. What a statement's value does at the edges of the single range (overflow, single
// subnormals, underflow to zero) is decided once, by the store (ToSingle), from the 64-bit value,
// as the hardware's store decides it. Operands beyond 2^(+-2^29) are outside what this type
// promises, because their exponent arithmetic could wrap.
//
// The type has no infinities or NaNs, because the program never holds one. Storing an overflowing
// value is an error, and zero over zero, division by zero and the root of a negative value are
// caught first. Making a SoftExtended from a non-finite single is the "Overflow" error.

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "runtime/bit_cast.h"
#include "runtime/error.h"

namespace veldrim::runtime {

namespace soft_rounding {
// Whether `kept` goes up by one when rounding to nearest, ties to even. `rest` holds the dropped
// bits, and `half` is the weight of the first of them. This stands outside the class so that the
// class's inline friends can use it in constant expressions with every compiler.
template <typename Bits>
constexpr std::uint64_t RoundsUp(std::uint64_t kept, Bits rest, Bits half) {
  return (rest > half || (rest == half && (kept & 1) != 0)) ? 1 : 0;
}
}  // namespace soft_rounding

class SoftExtended {
 public:
  constexpr SoftExtended() = default;  // +0

  // Converts a single exactly, since a single always fits in 64 significant bits. It is implicit so
  // that a statement can mix singles into an extended expression, as with the hardware type.
  template <std::same_as<float> Single>
  constexpr SoftExtended(Single value) {  // NOLINT(google-explicit-constructor)
    const auto bits = BitCast<std::uint32_t>(value);
    const auto biased = static_cast<std::int32_t>((bits >> 23) & 0xFF);
    const std::uint32_t fraction = bits & 0x7FFFFF;
    negative_ = (bits >> 31) != 0;
    if (biased == 0xFF) Raise(kOverflow);
    if (biased == 0) {
      if (fraction != 0) SetMagnitude(fraction, -149);  // a single subnormal
      return;
    }
    significand_ = std::uint64_t{fraction | 0x800000} << 40;
    exponent_ = biased - 127;
  }

  // Converts any integer of up to 64 bits exactly.
  template <std::integral Integer>
  requires(sizeof(Integer) <=
           8) constexpr SoftExtended(Integer value) {  // NOLINT(google-explicit-constructor)
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if constexpr (std::is_signed_v<Integer>) {
      if (value < 0) {
        negative_ = true;
        magnitude = 0 - magnitude;
      }
    }
    if (magnitude != 0) SetMagnitude(magnitude, 0);
  }

  // Converts a double exactly, since a double has 53 significant bits. It is explicit because the
  // program's statements use no doubles. The single's constructor is a template of its own, so a
  // double cannot slip into an expression through that one either, rounded to single on the way.
  explicit constexpr SoftExtended(double value) {
    const auto bits = BitCast<std::uint64_t>(value);
    const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    negative_ = (bits >> 63) != 0;
    if (biased == 0x7FF) Raise(kOverflow);
    if (biased == 0) {
      if (fraction != 0) SetMagnitude(fraction, -1074);
      return;
    }
    significand_ = (fraction | (std::uint64_t{1} << 52)) << 11;
    exponent_ = biased - 1023;
  }

  // Makes +-magnitude * 2^scale, exactly.
  static constexpr SoftExtended FromParts(bool negative, std::uint64_t magnitude,
                                          std::int32_t scale) {
    SoftExtended result;
    result.negative_ = negative;
    if (magnitude != 0) result.SetMagnitude(magnitude, scale);
    return result;
  }

  constexpr bool negative() const { return negative_; }
  constexpr std::uint64_t significand() const { return significand_; }  // 0 for a zero
  constexpr std::int32_t exponent() const { return exponent_; }
  constexpr bool IsZero() const { return significand_ == 0; }

  friend constexpr SoftExtended operator-(SoftExtended value) {
    value.negative_ = !value.negative_;
    return value;
  }

  friend constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) { return Add(a, b); }
  friend constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) { return Add(a, -b); }

  friend constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) {
    const bool negative = a.negative_ != b.negative_;
    if (a.IsZero() || b.IsZero()) return Zero(negative);
    // Forms the whole product of 127 or 128 bits, then rounds it once.
    const U128 product = U128{a.significand_} * b.significand_;
    const bool full = (product >> 127) != 0;
    const U128 aligned = full ? product : product << 1;
    return Round(negative, static_cast<std::uint64_t>(aligned >> 64),
                 static_cast<std::uint64_t>(aligned), a.exponent_ + b.exponent_ + (full ? 1 : 0));
  }

  // The divisor must not be zero, and the program's Divide catches that first. A zero divisor that
  // gets here anyway raises the error that the hardware would report.
  friend constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) {
    const bool negative = a.negative_ != b.negative_;
    if (b.IsZero()) Raise(a.IsZero() ? kOverflow : kDivisionByZero);
    if (a.IsZero()) return Zero(negative);
    std::int32_t exponent = a.exponent_ - b.exponent_;
    if (b.significand_ == kTopBit) {  // a power of two divides exactly, as halving does
      SoftExtended result = a;
      result.negative_ = negative;
      result.exponent_ = exponent;
      return result;
    }
    // One division gives 64 or 65 quotient bits. The remainder gives one more bit, and whether
    // anything is left (the sticky bit). That is enough to round to 64 bits.
    const U128 dividend = U128{a.significand_} << 64;
    const U128 quotient = dividend / b.significand_;
    const U128 twiceRemainder = (dividend - quotient * b.significand_) << 1;
    const bool nextBit = twiceRemainder >= b.significand_;
    const std::uint64_t sticky =
        twiceRemainder != (nextBit ? U128{b.significand_} : U128{0}) ? 1 : 0;
    const auto low = static_cast<std::uint64_t>(quotient);
    if ((quotient >> 64) != 0) {  // a.significand >= b.significand
      return Round(negative, kTopBit | (low >> 1),
                   (low << 63) | (nextBit ? kTopBit >> 1 : 0) | sticky, exponent);
    }
    return Round(negative, low, (nextBit ? kTopBit : 0) | sticky, exponent - 1);
  }

  // The square root of a value that is not negative. The square root of -0 is -0, as on the
  // hardware.
  friend constexpr SoftExtended Sqrt(SoftExtended value) {
    if (value.IsZero()) return value;
    // value = significand * 2^(exponent - 63). The significand is widened by 63 or 64 bits so that
    // the remaining power of two is even. The radicand then lies in [2^126, 2^128), and its whole
    // square root has exactly 64 bits.
    const bool odd = (value.exponent_ & 1) != 0;
    const U128 radicand = U128{value.significand_} << (odd ? 64 : 63);
    const U128 root = WholeSquareRoot(radicand);
    // The root of a whole number is never exactly halfway between two whole numbers, so it rounds
    // up exactly when radicand >= (root + 1/2)^2, i.e. radicand - root^2 > root.
    std::uint64_t significand = static_cast<std::uint64_t>(root);
    std::int32_t exponent = value.exponent_ >> 1;  // floor(exponent / 2)
    if (radicand - root * root > root && ++significand == 0) {
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
    SoftExtended result;
    result.significand_ = significand;
    result.exponent_ = exponent;
    return result;
  }

  // Zeros are equal whatever their signs. No two values are unordered, as there are no NaNs.
  friend constexpr bool operator==(SoftExtended a, SoftExtended b) {
    return (a <=> b) == std::weak_ordering::equivalent;
  }
  friend constexpr std::weak_ordering operator<=>(SoftExtended a, SoftExtended b) {
    if (a.IsZero() || b.IsZero()) {
      if (a.IsZero() && b.IsZero()) return std::weak_ordering::equivalent;
      const bool aBelowB = a.IsZero() ? !b.negative_ : a.negative_;
      return aBelowB ? std::weak_ordering::less : std::weak_ordering::greater;
    }
    if (a.negative_ != b.negative_) {
      return a.negative_ ? std::weak_ordering::less : std::weak_ordering::greater;
    }
    std::weak_ordering magnitude = a.exponent_ <=> b.exponent_;
    if (magnitude == std::weak_ordering::equivalent) {
      magnitude = a.significand_ <=> b.significand_;
    }
    return a.negative_ ? 0 <=> magnitude : magnitude;
  }

  // Stores the value into a single, as the hardware's store does. It rounds once, to nearest with
  // ties to even, from the 64-bit value to 24 bits, or to fewer bits where the result is a single
  // subnormal. It never rounds twice, because the exact 64-bit value is rounded straight to the
  // single. A magnitude that rounds to 2^128 or beyond gives an infinity.
  friend constexpr float ToSingle(SoftExtended value) {
    const std::uint32_t sign = value.negative_ ? 0x80000000u : 0;
    if (value.IsZero()) return BitCast<float>(sign);
    const std::int32_t exponent = value.exponent_;
    if (exponent > 127) return BitCast<float>(sign | 0x7F800000u);
    // The number of bits to drop from the 64. Dropping 40 leaves a normal single's 24. Below
    // 2^-126 the step stays 2^-149, so more bits are dropped.
    const std::int32_t drop = exponent >= -126 ? 40 : -86 - exponent;
    std::uint32_t steps = 0;  // the magnitude in units of the single's last place
    if (drop <= 64) {
      const std::uint64_t significand = value.significand_;
      const std::uint64_t kept = drop == 64 ? 0 : significand >> drop;
      const std::uint64_t rest = drop == 64 ? significand : significand & LowMask(drop);
      const std::uint64_t half = std::uint64_t{1} << (drop - 1);
      steps = static_cast<std::uint32_t>(kept + soft_rounding::RoundsUp(kept, rest, half));
    }  // otherwise the value is below half the smallest subnormal, and it stores as a zero
    // For a normal single the units are 2^(exponent - 23). A carry out of the 24 bits moves into
    // the exponent field. Past the largest finite single, it gives the infinity's pattern.
    std::uint32_t bits =
        exponent >= -126 ? (static_cast<std::uint32_t>(exponent + 126) << 23) + steps : steps;
    if (bits > 0x7F800000u) bits = 0x7F800000u;
    return BitCast<float>(sign | bits);
  }
  explicit constexpr operator float() const { return ToSingle(*this); }

  // Rounds to the nearest whole number, ties to even. A zero result keeps the operand's sign.
  friend constexpr SoftExtended RoundHalfEven(SoftExtended value) {
    if (value.IsZero() || value.exponent_ >= 63) return value;  // already whole
    if (value.exponent_ < -1) return Zero(value.negative_);     // below one half
    const std::int32_t drop = 63 - value.exponent_;             // 1 to 64 fraction bits
    const std::uint64_t significand = value.significand_;
    const std::uint64_t kept = drop == 64 ? 0 : significand >> drop;
    const std::uint64_t rest = drop == 64 ? significand : significand & LowMask(drop);
    return FromParts(value.negative_,
                     kept + soft_rounding::RoundsUp(kept, rest, std::uint64_t{1} << (drop - 1)), 0);
  }

  // Rounds down, towards minus infinity. The floor of -0 is -0.
  friend constexpr SoftExtended Floor(SoftExtended value) {
    if (value.IsZero() || value.exponent_ >= 63) return value;
    if (value.exponent_ < 0) return value.negative_ ? SoftExtended{-1} : SoftExtended{};
    const std::int32_t drop = 63 - value.exponent_;  // 1 to 63 fraction bits
    const std::uint64_t kept = value.significand_ >> drop;
    const bool fraction = (value.significand_ & LowMask(drop)) != 0;
    return FromParts(value.negative_, kept + (value.negative_ && fraction ? 1 : 0), 0);
  }

  // Converts to an integer by rounding towards zero, as the hardware type's conversion does. The
  // value must fit the integer type.
  template <std::integral Integer>
  requires(sizeof(Integer) <= 8) explicit constexpr operator Integer() const {
    if (IsZero() || exponent_ < 0) return 0;
    const std::uint64_t magnitude =
        exponent_ >= 63 ? significand_ : significand_ >> (63 - exponent_);
    return static_cast<Integer>(negative_ ? 0 - magnitude : magnitude);
  }

 private:
  using U128 = unsigned __int128;
  static constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

  static constexpr SoftExtended Zero(bool negative) {
    SoftExtended zero;
    zero.negative_ = negative;
    return zero;
  }

  static constexpr std::uint64_t LowMask(std::int32_t bits) {
    return (std::uint64_t{1} << bits) - 1;
  }

  // Sets the magnitude to magnitude * 2^scale (magnitude not zero), normalised; no rounding.
  constexpr void SetMagnitude(std::uint64_t magnitude, std::int32_t scale) {
    const int leadingZeros = std::countl_zero(magnitude);
    significand_ = magnitude << leadingZeros;
    exponent_ = scale + 63 - leadingZeros;
  }

  // Rounds +-(high + fraction / 2^64) * 2^(exponent - 63) to 64 significant bits. This is the one
  // rounding of every operation. `high` must have its top bit set. `fraction` holds the bits below
  // the 64 kept. Anything an operation could not keep is folded into the lowest bit of `fraction`
  // (the sticky bit), and at least one exact bit lies above that bit.
  static constexpr SoftExtended Round(bool negative, std::uint64_t high, std::uint64_t fraction,
                                      std::int32_t exponent) {
    SoftExtended result;
    result.negative_ = negative;
    result.significand_ = high;
    result.exponent_ = exponent;
    if (fraction > kTopBit || (fraction == kTopBit && (high & 1) != 0)) {
      if (++result.significand_ == 0) {  // carried out of all 64 bits
        result.significand_ = kTopBit;
        ++result.exponent_;
      }
    }
    return result;
  }

  static constexpr SoftExtended Add(SoftExtended a, SoftExtended b) {
    if (a.IsZero() || b.IsZero()) {
      // x + 0 is x, but -0 + +0 is +0 (round to nearest).
      if (!b.IsZero()) return b;
      if (!a.IsZero()) return a;
      return Zero(a.negative_ && b.negative_);
    }
    // Swap so that a has the larger magnitude.
    if (a.exponent_ < b.exponent_ ||
        (a.exponent_ == b.exponent_ && a.significand_ < b.significand_)) {
      const SoftExtended larger = b;
      b = a;
      a = larger;
    }
    // Align b to a in two words. `high` lines up with a's 64 bits, and `low` is the word below it.
    // The lowest bit of `low` also stands for anything shifted out beyond it (the sticky bit).
    // A subtraction cancels more than one leading bit only when the exponents differ by at most
    // one, and then b loses nothing. Otherwise at least 63 exact bits and the sticky bit lie below
    // the 64 kept.
    const auto distance = static_cast<std::uint32_t>(a.exponent_ - b.exponent_);
    std::uint64_t high = 0, low = 0;
    if (distance == 0) {
      high = b.significand_;
    } else if (distance < 64) {
      high = b.significand_ >> distance;
      low = b.significand_ << (64 - distance);
    } else if (distance < 128) {
      low = b.significand_ >> (distance - 64);
      if (distance > 64 && (b.significand_ << (128 - distance)) != 0) low |= 1;
    } else {
      low = 1;
    }
    std::int32_t exponent = a.exponent_;
    if (a.negative_ == b.negative_) {
      std::uint64_t sum = 0;
      if (__builtin_add_overflow(a.significand_, high, &sum)) {
        // The sum has one bit more, so move everything one place down and keep the sticky bit.
        low = (sum << 63) | (low >> 1) | (low & 1);
        sum = kTopBit | (sum >> 1);
        ++exponent;
      }
      return Round(a.negative_, sum, low, exponent);
    }
    // Subtract the two-word value high:low from the two-word value a.significand:0.
    std::uint64_t difference = a.significand_ - high - (low != 0 ? 1 : 0);
    low = 0 - low;
    if (difference == 0) {
      if (low == 0) return Zero(false);  // x - x is +0 when rounding to nearest
      difference = low;
      low = 0;
      exponent -= 64;
    }
    const int shift = std::countl_zero(difference);
    if (shift != 0) {
      difference = (difference << shift) | (low >> (64 - shift));
      low <<= shift;
      exponent -= shift;
    }
    return Round(a.negative_, difference, low, exponent);
  }

  // floor(sqrt(radicand)) for a radicand in [2^126, 2^128), by Newton's iteration from above.
  static constexpr U128 WholeSquareRoot(U128 radicand) {
    // From any start, one step gives a value at or above the root, because the mean of x and
    // radicand/x is at least their geometric mean. From there the steps decrease to the whole root
    // and stop.
    U128 root = (std::uint64_t{3} << 62);  // about 2^63.6, inside the root's range
    root = (root + radicand / root) >> 1;
    for (;;) {
      const U128 next = (root + radicand / root) >> 1;
      if (next >= root) return root;
      root = next;
    }
  }

  std::uint64_t significand_ = 0;
  std::int32_t exponent_ = 0;
  bool negative_ = false;
};

// Declared here as well, so that qualified names such as runtime::Floor find these, not only
// argument-dependent lookup.
constexpr SoftExtended Sqrt(SoftExtended value);
constexpr float ToSingle(SoftExtended value);
constexpr SoftExtended RoundHalfEven(SoftExtended value);
constexpr SoftExtended Floor(SoftExtended value);

}  // namespace veldrim::runtime
