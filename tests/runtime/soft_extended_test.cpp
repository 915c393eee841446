// SoftExtended's known answers: on every processor, the values the x87 unit gives.

#include "runtime/soft_extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

#include "runtime/numbers.h"

namespace veldrim::runtime {
namespace {

using X = SoftExtended;

std::uint32_t Bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

// 2^power, or (significand) * 2^scale, exactly.
X Pow2(std::int32_t power) {
  return X::FromParts(false, 1, power);
}

bool SameValue(X a, X b) {
  return a.negative() == b.negative() && a.significand() == b.significand() &&
         (a.IsZero() || a.exponent() == b.exponent());
}

TEST(SoftExtended, VelocityStatementRoundsAtSixtyFourBitsThenToTheEvenSingle) {
  // avx - dx * ka is 1 - 2^-25 - 2^-71: to 64 bits that is the single halfway point 1 - 2^-25,
  // whose tie goes to the even 1. One rounding of the exact value would give the single below.
  const float avx = 1.0f, dx = 8392705 * 0x1p-24f, ka = 16769026 * 0x1p-48f;
  EXPECT_EQ(Bits(ToSingle(X{avx} - X{dx} * ka)), Bits(0x1p+0f));
#if LDBL_MANT_DIG == 113
  using Wide = long double;
#elif defined(__SIZEOF_FLOAT128__)
  using Wide = __float128;
#endif
#if LDBL_MANT_DIG == 113 || defined(__SIZEOF_FLOAT128__)
  // What a 113-bit significand gives instead: the reason for this type.
  EXPECT_EQ(Bits(static_cast<float>(Wide{avx} - Wide{dx} * ka)), Bits(0x1.fffffep-1f));
#endif
}

TEST(SoftExtended, TiesAtSixtyFourBitsGoToEven) {
  const X one{1};
  struct Case {
    X value, expected;
  } cases[] = {
      {one + Pow2(-64), one},                             // halfway: down to the even 1
      {(one + Pow2(-63)) + Pow2(-64), one + Pow2(-62)},   // halfway: up to the even
      {one + (Pow2(-64) + Pow2(-120)), one + Pow2(-63)},  // past halfway
      {one - Pow2(-65), one},                             // below 1 the step is 2^-64
      {one - (Pow2(-65) + Pow2(-66)), one - Pow2(-64)},
      {X{3} * X::FromParts(false, ~std::uint64_t{0}, -64),  // 3 * (1 - 2^-64): rest 1 of 4
       X::FromParts(false, (std::uint64_t{3} << 62) - 1, -62)},
      {X{-1} + Pow2(-65), X{-1}},  // the same for negative values
      {X{1} / X{3} * X{3}, one},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameValue(c.value, c.expected))
        << std::hex << c.value.significand() << " " << std::dec << c.value.exponent();
  }
}

TEST(SoftExtended, ZerosKeepTheHardwaresSigns) {
  const X plus{}, minus = -X{};
  struct Case {
    X value;
    bool negative;
  } cases[] = {
      {plus + minus, false},
      {minus + minus, true},
      {minus - plus, true},
      {X{5} - X{5}, false},
      {X{-5} + X{5}, false},
      {minus * X{5}, true},
      {minus * X{-5}, false},
      {minus / X{5}, true},
      {Sqrt(minus), true},
      {X{0.0f}, false},
      {X{-0.0f}, true},
      {X{0}, false},
      {RoundHalfEven(X{-0.25}), true},
      {RoundHalfEven(X{-0.5}), true},
      {Floor(minus), true},
      {Floor(X{0.75}), false},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.value.IsZero());
    EXPECT_EQ(c.value.negative(), c.negative);
  }
  EXPECT_EQ(Bits(ToSingle(-Pow2(-200))), 0x80000000u);
  EXPECT_TRUE(plus == minus);
  EXPECT_FALSE(plus < minus);
}

TEST(SoftExtended, StoresToSingleAtTheEndsOfItsRange) {
  const X max{std::numeric_limits<float>::max()};  // 2^128 - 2^104
  struct Case {
    X value;
    std::uint32_t bits;
  } cases[] = {
      {max, 0x7F7FFFFF},
      {max + Pow2(102), 0x7F7FFFFF},  // below halfway to 2^128
      {max + Pow2(103), 0x7F800000},  // halfway: to the even 2^128, too large
      {-(max + Pow2(103)), 0xFF800000},
      {Pow2(128), 0x7F800000},
      {Pow2(-126), 0x00800000},               // the smallest normal
      {Pow2(-126) - Pow2(-150), 0x00800000},  // halfway from the largest subnormal: up
      {Pow2(-126) - Pow2(-150) - Pow2(-180), 0x007FFFFF},
      {Pow2(-149), 0x00000001},  // the smallest subnormal
      {Pow2(-150), 0x00000000},  // halfway to it: down to the even 0
      {Pow2(-150) + Pow2(-210), 0x00000001},
      {X{3} * Pow2(-150), 0x00000002},     // 1.5 steps: up to the even 2
      {X{5} * Pow2(-151), 0x00000001},     // 1.25 steps
      {-(X{3} * Pow2(-151)), 0x80000001},  // 0.75 steps
      {Pow2(-151), 0x00000000},
      {X{1} + Pow2(-24), 0x3F800000},  // ties at 24 bits
      {X{1} + Pow2(-24) + Pow2(-63), 0x3F800001},
      {X{1} + X{3} * Pow2(-24), 0x3F800002},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bits(ToSingle(c.value)), c.bits) << std::hex << c.bits;
  }
}

TEST(SoftExtended, WholeNumbers) {
  struct Case {
    double value, halfEven, floor;
  } cases[] = {
      {0.5, 0, 0},
      {1.5, 2, 1},
      {2.5, 2, 2},
      {-0.5, -0.0, -1},
      {-1.5, -2, -2},
      {101.5, 102, 101},
      {2.4999, 2, 2},
      {-2.75, -3, -3},
      {0.75, 1, 0},
      {0x1p62 + 1, 0x1p62 + 1, 0x1p62 + 1},
      {0x1p80, 0x1p80, 0x1p80},
      {4503599627370495.5, 4503599627370496, 4503599627370495},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameValue(RoundHalfEven(X{c.value}), X{c.halfEven})) << c.value;
    EXPECT_TRUE(SameValue(Floor(X{c.value}), X{c.floor})) << c.value;
  }
  EXPECT_EQ(static_cast<std::int16_t>(X{-32768}), -32768);
  EXPECT_EQ(static_cast<std::int32_t>(X{-7.9}), -7);
  EXPECT_EQ(static_cast<std::int64_t>(X{INT64_MIN}), INT64_MIN);
}

TEST(SoftExtended, IsALiteralType) {
  constexpr X kHalf = X{1} / X{2};
  static_assert(ToSingle(kHalf * 3.0f + 1) == 2.5f);
  static_assert(X{0.1f} < X{0.2f} && X{-1} < X{});
}

TEST(SoftExtended, NonFiniteSinglesAndZeroDivisorsAreErrors) {
  auto message = [](auto&& action) -> std::string {
    try {
      action();
    } catch (const RuntimeError& error) {
      return error.message();
    }
    return "(no error)";
  };
  EXPECT_EQ(message([] { X{std::numeric_limits<float>::infinity()}; }), kOverflow);
  EXPECT_EQ(message([] { X{std::numeric_limits<float>::quiet_NaN()}; }), kOverflow);
  EXPECT_EQ(message([] { X{1} / X{}; }), kDivisionByZero);
  EXPECT_EQ(message([] { X{} / X{}; }), kOverflow);
}

TEST(RoundSingleToInt, PortableTwinRoundsHalvesToEven) {
  struct Case {
    float value;
    std::int32_t expected;
  } cases[] = {
      {0.5f, 0},
      {1.5f, 2},
      {2.5f, 2},
      {-2.5f, -2},
      {0.49999997f, 0},
      {0.50000006f, 1},
      {-0.0f, 0},
      {1e-45f, 0},
      {8388607.5f, 8388608},
      {16777215.0f, 16777215},
      {-2147483520.0f, -2147483520},
      {2147483520.0f, 2147483520},
      {2147483648.0f, INT32_MIN},
      {-2147483648.0f, INT32_MIN},
      {std::numeric_limits<float>::infinity(), INT32_MIN},
      {std::numeric_limits<float>::quiet_NaN(), INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundSingleToIntPortable(c.value), c.expected) << c.value;
  }
}

#if defined(__SSE__)
// The twin against the SSE instruction, over every single whose bit pattern is a multiple of a
// small odd step (both signs, every exponent) and every half-integer up to 2^23.
TEST(RoundSingleToInt, PortableTwinMatchesTheSseInstruction) {
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 211) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    ASSERT_EQ(RoundSingleToIntPortable(value), RoundSingleToInt(value)) << value;
  }
  for (std::int32_t k = -(1 << 22); k < (1 << 22); ++k) {
    const float value = static_cast<float>(k) + 0.5f;
    ASSERT_EQ(RoundSingleToIntPortable(value), RoundSingleToInt(value)) << value;
  }
}
#endif

}  // namespace
}  // namespace veldrim::runtime
