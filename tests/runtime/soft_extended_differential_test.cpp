// SoftExtended against the x87 unit's long double, operation by operation, on many random operands
// of the shapes that break roundings (tests/runtime/extended_cases.h) and on the program's own
// statements. VELDRIM_DIFFERENTIAL_COUNT sets the number of operands per operation (10^7 by
// default) and VELDRIM_DIFFERENTIAL_SEED the sequence.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "tests/runtime/extended_cases.h"

#if LDBL_MANT_DIG == 64

namespace veldrim::runtime {
namespace {

using testing::Below;
using testing::Between;
using testing::DifferentialCount;
using testing::FromHardware;
using testing::MakeRandom;
using testing::RandomExtended;
using testing::RandomSingle;
using testing::RelatedOperand;
using testing::Same;
using testing::ToHardware;

std::string Show(SoftExtended value) {
  char text[96];
  std::snprintf(text, sizeof text, "%La", ToHardware(value));
  return text;
}

std::string Show(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (0x%08x)", static_cast<double>(value),
                std::bit_cast<std::uint32_t>(value));
  return text;
}

bool SameSingle(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Products and quotients stay well inside the hardware's exponent range (to 16383), so that it
// neither overflows nor goes subnormal: in this program it never does.
constexpr std::int32_t kSumSpan = 12000;
constexpr std::int32_t kProductSpan = 6000;

TEST(SoftExtendedDifferential, FromSinglesAndIntegers) {
  testing::Random random = MakeRandom(1);
  for (std::uint64_t i = 0; i < DifferentialCount(); ++i) {
    const float single = RandomSingle(random);
    ASSERT_TRUE(Same(SoftExtended{single}, single)) << Show(single);
    const auto whole = static_cast<std::int64_t>(random() >> Below(random, 64));
    const std::int64_t signedWhole = Below(random, 2) ? whole : -whole;
    ASSERT_TRUE(Same(SoftExtended{signedWhole}, static_cast<long double>(signedWhole)))
        << signedWhole;
    const auto small = static_cast<std::int16_t>(random());
    ASSERT_TRUE(Same(SoftExtended{small}, small)) << small;
  }
  const std::int64_t ends[] = {INT64_MIN, INT64_MAX, INT32_MIN, INT32_MAX, 0, -1, 1};
  for (std::int64_t value : ends) {
    EXPECT_TRUE(Same(SoftExtended{value}, static_cast<long double>(value))) << value;
  }
}

TEST(SoftExtendedDifferential, AddAndSubtract) {
  testing::Random random = MakeRandom(2);
  for (std::uint64_t i = 0; i < DifferentialCount(); ++i) {
    const SoftExtended a = RandomExtended(random, -kSumSpan, kSumSpan);
    const SoftExtended b = RelatedOperand(random, a, kSumSpan);
    const long double ha = ToHardware(a), hb = ToHardware(b);
    ASSERT_TRUE(Same(a + b, ha + hb)) << Show(a) << " + " << Show(b) << " gave " << Show(a + b);
    ASSERT_TRUE(Same(a - b, ha - hb)) << Show(a) << " - " << Show(b) << " gave " << Show(a - b);
  }
}

TEST(SoftExtendedDifferential, Multiply) {
  testing::Random random = MakeRandom(3);
  for (std::uint64_t i = 0; i < DifferentialCount(); ++i) {
    const SoftExtended a = RandomExtended(random, -kProductSpan, kProductSpan);
    const SoftExtended b = RandomExtended(random, -kProductSpan, kProductSpan);
    ASSERT_TRUE(Same(a * b, ToHardware(a) * ToHardware(b)))
        << Show(a) << " * " << Show(b) << " gave " << Show(a * b);
  }
}

// Quotients whose exact value lies within a few units of the 65th bit of a halfway point: the
// dividend is the rounded product of the divisor and a halfway quotient.
SoftExtended NearHalfwayDividend(testing::Random& random, SoftExtended divisor) {
  using U128 = unsigned __int128;
  const std::uint64_t quotient = random() | (std::uint64_t{1} << 63);
  const U128 product = U128{quotient} * divisor.significand() + (divisor.significand() >> 1);
  const auto high = static_cast<std::uint64_t>(product >> 64);
  const std::uint64_t nudged = high + Below(random, 5) - 2;
  return SoftExtended::FromParts(Below(random, 2) != 0, nudged,
                                 divisor.exponent() + Between(random, -40, 40) - 63);
}

TEST(SoftExtendedDifferential, Divide) {
  testing::Random random = MakeRandom(4);
  for (std::uint64_t i = 0; i < DifferentialCount(); ++i) {
    SoftExtended b = RandomExtended(random, -kProductSpan, kProductSpan);
    if (b.IsZero()) b = SoftExtended{3};
    const SoftExtended a = Below(random, 4) == 0
                               ? NearHalfwayDividend(random, b)
                               : RandomExtended(random, -kProductSpan, kProductSpan);
    ASSERT_TRUE(Same(a / b, ToHardware(a) / ToHardware(b)))
        << Show(a) << " / " << Show(b) << " gave " << Show(a / b);
  }
}

TEST(SoftExtendedDifferential, SquareRoot) {
  testing::Random random = MakeRandom(5);
  using U128 = unsigned __int128;
  for (std::uint64_t i = 0; i < DifferentialCount(); ++i) {
    SoftExtended a = RandomExtended(random, -kSumSpan, kSumSpan);
    if (Below(random, 4) == 0) {
      // The square of a halfway root, give or take a few units: roots within a hair of a tie.
      const std::uint64_t root = random() | (std::uint64_t{1} << 63);
      const auto high = static_cast<std::uint64_t>((U128{root} * root + root) >> 64);
      a = SoftExtended::FromParts(false, high + Below(random, 5) - 2,
                                  2 * Between(random, -99, 99) + 1);
    }
    if (a.negative()) a = -a;
    ASSERT_TRUE(Same(Sqrt(a), std::sqrt(ToHardware(a))))
        << "sqrt " << Show(a) << " gave " << Show(Sqrt(a));
  }
}

TEST(SoftExtendedDifferential, Compare) {
  testing::Random random = MakeRandom(6);
  for (std::uint64_t i = 0; i < DifferentialCount(); ++i) {
    const SoftExtended a = RandomExtended(random, -300, 300);
    SoftExtended b = RelatedOperand(random, a, 300);
    if (Below(random, 8) == 0) b = Below(random, 2) ? a : -a;
    const long double ha = ToHardware(a), hb = ToHardware(b);
    ASSERT_EQ(a < b, ha < hb) << Show(a) << " < " << Show(b);
    ASSERT_EQ(a <= b, ha <= hb) << Show(a) << " <= " << Show(b);
    ASSERT_EQ(a == b, ha == hb) << Show(a) << " == " << Show(b);
    ASSERT_EQ(a > b, ha > hb) << Show(a) << " > " << Show(b);
    ASSERT_EQ(a >= b, ha >= hb) << Show(a) << " >= " << Show(b);
  }
}

TEST(SoftExtendedDifferential, StoreToSingle) {
  testing::Random random = MakeRandom(7);
  for (std::uint64_t i = 0; i < DifferentialCount(); ++i) {
    // Across the single range, its subnormals and both of its ends.
    const SoftExtended a = RandomExtended(random, -155, 130);
    const float expected = static_cast<float>(ToHardware(a));
    ASSERT_TRUE(SameSingle(ToSingle(a), expected))
        << Show(a) << " gave " << Show(ToSingle(a)) << ", not " << Show(expected);
  }
}

TEST(SoftExtendedDifferential, WholeNumbers) {
  testing::Random random = MakeRandom(8);
  for (std::uint64_t i = 0; i < DifferentialCount(); ++i) {
    SoftExtended a = RandomExtended(random, -3, 70);
    if (Below(random, 4) == 0) {  // k + 1/2
      a = SoftExtended::FromParts(Below(random, 2) != 0,
                                  2 * (random() >> Between(random, 2, 63)) + 1, -1);
    }
    const long double ha = ToHardware(a);
    ASSERT_TRUE(Same(RoundHalfEven(a), std::rint(ha))) << "rint " << Show(a);
    ASSERT_TRUE(Same(Floor(a), std::floor(ha))) << "floor " << Show(a);
    const SoftExtended whole = RoundHalfEven(a);
    if (whole >= INT64_MIN && whole <= INT64_MAX) {
      const long double hw = std::rint(ha);
      ASSERT_EQ(static_cast<std::int64_t>(whole), static_cast<std::int64_t>(hw)) << Show(a);
      if (whole >= INT16_MIN && whole <= INT16_MAX) {
        ASSERT_EQ(static_cast<std::int16_t>(whole), static_cast<std::int16_t>(hw)) << Show(a);
      }
    }
  }
}

// The collision's statements (physics/contacts.cpp), written once for either type: every value
// that the hardware build stores, the software build must store too.
struct Pair {
  float ax, ay, avx, avy, am, bx, by, bvx, bvy, bm;
};

template <typename Extended>
float Stored(Extended value) {
  if constexpr (std::is_same_v<Extended, long double>) {
    return static_cast<float>(value);
  } else {
    return ToSingle(value);
  }
}

template <typename E>
std::array<float, 20> CollisionStatements(const Pair& p) {
  const float m = Stored(E{p.am} + p.bm);
  const float cvx = Stored((E{p.am} * p.avx + E{p.bm} * p.bvx) / E{m});
  const float cvy = Stored((E{p.am} * p.avy + E{p.bm} * p.bvy) / E{m});
  const float aux = Stored(E{p.avx} - cvx), auy = Stored(E{p.avy} - cvy);
  const float bux = Stored(E{p.bvx} - cvx), buy = Stored(E{p.bvy} - cvy);
  const float dx = Stored(E{p.ax} - p.bx), dy = Stored(E{p.ay} - p.by);
  const float h = Stored((E{dx} * dx + E{dy} * dy) / E{2});
  const float ka = Stored((E{dx} * aux + E{dy} * auy) / E{h});
  const float kb = Stored((E{dx} * bux + E{dy} * buy) / E{h});
  const float avx = Stored(E{p.avx} - E{dx} * ka), avy = Stored(E{p.avy} - E{dy} * ka);
  const float bvx = Stored(E{p.bvx} - E{dx} * kb), bvy = Stored(E{p.bvy} - E{dy} * kb);
  // The contact test's unrounded distance, compared as the program compares it.
  const E s = E{p.am} + p.bm;
  const E squares = (E{p.ax} - p.bx) * (E{p.ax} - p.bx) + (E{p.ay} - p.by) * (E{p.ay} - p.by);
  const float touching = [&] {
    if constexpr (std::is_same_v<E, long double>) {
      return std::sqrt(squares) <= s ? 1.0f : 0.0f;
    } else {
      return Sqrt(squares) <= s ? 1.0f : 0.0f;
    }
  }();
  return {m,
          cvx,
          cvy,
          aux,
          auy,
          bux,
          buy,
          dx,
          dy,
          h,
          ka,
          kb,
          avx,
          avy,
          bvx,
          bvy,
          Stored(E{p.bx} + bvx),
          Stored(E{p.by} + bvy),
          Stored(E{p.ax} + avx),
          touching};
}

Pair RandomPair(testing::Random& random) {
  auto uniform = [&](float low, float high) {
    return low + (high - low) * static_cast<float>(random() >> 40) * 0x1p-24f;
  };
  Pair p{};
  p.am = uniform(5, 25);
  p.bm = uniform(5, 25);
  p.ax = uniform(-30, 660);
  p.ay = uniform(-30, 500);
  // Mostly touching or overlapping, sometimes far closer or farther.
  const float reach = (p.am + p.bm) * uniform(0, 1.2f) * (Below(random, 16) == 0 ? 1e-4f : 1.0f);
  const float angle = uniform(0, 6.2831853f);
  p.bx = p.ax + reach * std::cos(angle);
  p.by = p.ay + reach * std::sin(angle);
  p.avx = uniform(-3, 3);
  p.avy = uniform(-3, 3);
  p.bvx = uniform(-3, 3);
  p.bvy = uniform(-3, 3);
  return p;
}

TEST(SoftExtendedDifferential, CollisionStatements) {
  testing::Random random = MakeRandom(9);
  const std::uint64_t count = DifferentialCount() / 10;  // each case is twenty statements
  for (std::uint64_t i = 0; i < count; ++i) {
    const Pair p = RandomPair(random);
    if (p.ax == p.bx && p.ay == p.by) continue;
    const auto soft = CollisionStatements<SoftExtended>(p);
    const auto hardware = CollisionStatements<long double>(p);
    for (std::size_t k = 0; k < soft.size(); ++k) {
      ASSERT_TRUE(SameSingle(soft[k], hardware[k]))
          << "value " << k << " of the pair at (" << p.ax << ", " << p.ay << ") and (" << p.bx
          << ", " << p.by << ")";
    }
  }
}

// `a - b * c` for singles whose exact value lies a hair beside a single's halfway point, so close
// that the 64-bit intermediate is that halfway point and its tie decides, as in the velocity
// statement avx - dx * ka: b * c = 2^47 + r for 24-bit b = 2^23 + u and c = 2^24 - v with a small
// r, scaled so that the product is half a step of a.
TEST(SoftExtendedDifferential, VelocityStatementBesideHalfway) {
  testing::Random random = MakeRandom(10);
  int found = 0;
  for (std::int64_t u = 1; u < (std::int64_t{1} << 23); ++u) {
    // v (2^23 + u) = 2^24 u - r, with v the nearest whole number.
    const std::int64_t b = (std::int64_t{1} << 23) + u;
    const std::int64_t v = ((std::int64_t{1} << 24) * u + b / 2) / b;
    const std::int64_t r = (std::int64_t{1} << 24) * u - v * b;
    if (r == 0 || r <= -100 || r >= 100) continue;
    ++found;
    const std::int64_t c = (std::int64_t{1} << 24) - v;
    for (int variant = 0; variant < 64; ++variant) {
      const int scale = Between(random, -30, 30);
      const float sign = Below(random, 2) ? -1.0f : 1.0f;
      // a = 1 (the step below it is half the step above) or any a in (1, 2).
      const bool one = variant % 4 == 0;
      const float a = one ? 1.0f : 1.0f + static_cast<float>(random() >> 41) * 0x1p-23f;
      const float avx = std::ldexp(sign * a, scale);
      float dx = std::ldexp(static_cast<float>(b), -24);
      float ka = std::ldexp(sign * static_cast<float>(c), scale - (one ? 48 : 47));
      if (variant % 2) std::swap(dx, ka);
      const float soft = ToSingle(SoftExtended{avx} - SoftExtended{dx} * ka);
      const float hardware = static_cast<float>(avx - static_cast<long double>(dx) * ka);
      ASSERT_TRUE(SameSingle(soft, hardware))
          << Show(avx) << " - " << Show(dx) << " * " << Show(ka);
    }
  }
  EXPECT_GT(found, 100);  // the construction still finds cases
}

// A statement of one operation on two singles, computed in single precision, stores the same
// single as the extended computation: the 64-bit intermediate rounded to 24 bits equals the one
// rounding, since 64 >= 2 * 24 + 2.
TEST(SoftExtendedDifferential, OneOperationInSinglePrecision) {
  testing::Random random = MakeRandom(11);
  for (std::uint64_t i = 0; i < DifferentialCount(); ++i) {
    const float a = RandomSingle(random), b = RandomSingle(random);
    const SoftExtended sa{a};
    ASSERT_TRUE(SameSingle(ToSingle(sa + b), a + b)) << Show(a) << " + " << Show(b);
    ASSERT_TRUE(SameSingle(ToSingle(sa - b), a - b)) << Show(a) << " - " << Show(b);
    ASSERT_TRUE(SameSingle(ToSingle(sa * b), a * b)) << Show(a) << " * " << Show(b);
    if (b != 0) {
      ASSERT_TRUE(SameSingle(ToSingle(sa / b), a / b)) << Show(a) << " / " << Show(b);
    }
    const float magnitude = std::fabs(a);
    ASSERT_TRUE(SameSingle(ToSingle(Sqrt(SoftExtended{magnitude})), std::sqrt(magnitude)))
        << "sqrt " << Show(magnitude);
  }
}

}  // namespace
}  // namespace veldrim::runtime

#endif
