#include "physics/random.h"

#include <gtest/gtest.h>

#include "physics/scene.h"
#include "tests/support/test_util.h"

namespace veldrim::physics {
namespace {

using testing::Bits;
using testing::SixPlaces;

TEST(SeedWord, FoldsTheUpperHalfOfTheDouble) {
  EXPECT_EQ(Random::SeedWord(0.0), 0);
  EXPECT_EQ(Random::SeedWord(1.0), 0x3FF0);
  // Only the upper 32 bits count: values that differ below them seed the same scene.
  EXPECT_EQ(Random::SeedWord(1.0), Random::SeedWord(std::nextafter(1.0, 2.0)));
  // From 32768 s on, one aligned step of 1/32 s gives one word; the next step another.
  EXPECT_EQ(Random::SeedWord(40000.0), Random::SeedWord(40000.0 + 1.0 / 32 - 1e-9));
  EXPECT_NE(Random::SeedWord(40000.0), Random::SeedWord(40000.0 + 1.0 / 32));
  EXPECT_EQ(Random::SeedWord(70000.0), Random::SeedWord(70000.0 + 1.0 / 16 - 1e-9));
}

TEST(SeedRandom, ReplacesBitsEightToTwentyThree) {
  Random random;
  random.randomState = 0xAB00CD;
  random.SeedRandom(1.0);
  EXPECT_EQ(random.randomState, (0x3FF0u << 8) | 0xCD);
  Random fresh;
  EXPECT_EQ(fresh.randomState, 327680u);
  fresh.SeedRandom(0.0);
  EXPECT_EQ(fresh.randomState, 0u);
}

TEST(NextRandom, FirstValuesAfterMidnight) {
  Random random;
  random.SeedRandom(ClockSeconds({0, 0, 0, 0}));
  const float first = random.NextRandom();
  EXPECT_EQ(Bits(first), Bits(12820163.0f / 16777216.0f));
  EXPECT_EQ(SixPlaces(first), "0.764141");
  EXPECT_EQ(SixPlaces(random.NextRandom()), "0.357643");
  EXPECT_EQ(SixPlaces(random.NextRandom()), "0.106862");
  EXPECT_EQ(SixPlaces(random.NextRandom()), "0.707531");
  EXPECT_EQ(random.draws, 4u);
}

TEST(ClockSeconds, HundredthsSinceMidnightAsASingle) {
  EXPECT_EQ(ClockSeconds({0, 0, 0, 0}), 0.0f);
  EXPECT_EQ(ClockSeconds({0, 0, 1, 0}), 1.0f);
  EXPECT_EQ(Bits(ClockSeconds({0, 1, 2, 34})), Bits(62.34f));
  // Late in the day the step is 1/128 s, and the value stays below a day.
  EXPECT_EQ(ClockSeconds({23, 59, 59, 99}), 86399.9921875f);
}

}  // namespace
}  // namespace veldrim::physics
