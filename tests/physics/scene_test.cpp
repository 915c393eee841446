/*
 * Checks the starting scene that is built from the state of the random generator. Each test
 * creates the ball table and sets the state before calling BuildScene; the state comes from a
 * clock time, from a given number, or from Predecessor, which works backwards from a wanted draw.
 * One scene is pinned value by value, the extreme draws are forced, and the layout rules are then
 * tried on every seed word.
 */
#include "physics/scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/doubles.h"
#include "tests/support/test_util.h"

namespace veldrim::physics {
namespace {

using testing::Bits;
using testing::NoBreak;
using testing::SixPlaces;

// Sets the whole generator state directly, bypassing the seeding, which replaces only part of it.
World SceneFor(std::uint32_t randomState) {
  World world;
  CreateBallTable(world);
  world.random.randomState = randomState;
  BuildScene(world, NoBreak());
  return world;
}

TEST(BuildScene, SceneForMidnight) {
  World world;
  CreateBallTable(world);
  world.random.SeedRandom(ClockSeconds({0, 0, 0, 0}));
  BuildScene(world, NoBreak());
  // The first draw after midnight is 0.764141, so radius 1 is 5 + 20 * 0.764141 = 20.2828; the
  // second, 0.357643, gives colour 1 + floor(14 * 0.357643) = 6.
  struct Row {
    const char* radius;
    int colour;
    const char *x, *y;
  } const expected[] = {
      {"20.282825", 6, "118.013634", "35.576607"},  {"7.137247", 10, "187.909988", "35.576607"},
      {"5.960835", 8, "280.524689", "35.576607"},   {"19.577229", 9, "377.893890", "35.576607"},
      {"9.961676", 6, "451.645905", "35.576607"},   {"23.953930", 10, "546.185425", "35.576607"},
      {"24.674261", 6, "43.321217", "135.576599"},  {"14.267598", 10, "136.803482", "135.576599"},
      {"18.600792", 9, "212.057022", "135.576599"}, {"9.538008", 8, "279.444855", "135.576599"},
  };
  for (int i = 1; i <= kBallCount; ++i) {
    const Ball& ball = world.balls(i);
    const Row& row = expected[i - 1];
    EXPECT_EQ(SixPlaces(ball.radius), row.radius) << "ball " << i;
    EXPECT_EQ(ball.colour, row.colour) << "ball " << i;
    EXPECT_EQ(SixPlaces(ball.x), row.x) << "ball " << i;
    EXPECT_EQ(SixPlaces(ball.y), row.y) << "ball " << i;
    EXPECT_EQ(Bits(ball.mass), Bits(ball.radius));
  }
  // The second row lies 100 lower, but singles are spaced wider there, so the sum rounds and the
  // sixth decimal differs from the first row's.
  EXPECT_EQ(Bits(world.balls(7).y), Bits(135.576599f));
  // The index is left one past the last ball.
  EXPECT_EQ(world.current, kBallCount + 1);
  EXPECT_EQ(world.random.draws, 33u);
  const Ball zero{};
  // Balls count from 1; entry 0 exists and has to stay zero.
  EXPECT_EQ(world.balls(0).x, zero.x);
  EXPECT_EQ(world.balls(0).radius, zero.radius);
}

TEST(BuildScene, DirectionsAreTheSinglesNearestToSinAndCosOfTheIndex) {
  const World world = SceneFor(0);
  for (int i = 1; i <= kBallCount; ++i) {
    // The index is taken as an angle in radians, so the velocity has length 1 whichever ball it
    // is.
    EXPECT_EQ(Bits(world.balls(i).vx), Bits(static_cast<float>(std::sin(double(i))))) << i;
    EXPECT_EQ(Bits(world.balls(i).vy), Bits(static_cast<float>(std::cos(double(i))))) << i;
  }
  EXPECT_EQ(SixPlaces(world.balls(1).vx), "0.841471");
  EXPECT_EQ(SixPlaces(world.balls(2).vy), "-0.416147");
  EXPECT_EQ(SixPlaces(world.balls(3).vy), "-0.989992");
  EXPECT_EQ(SixPlaces(world.balls(10).vx), "-0.544021");
  EXPECT_EQ(SixPlaces(world.balls(10).vy), "-0.839072");
}

// The state whose successor is `next`, so that a test can choose the next value drawn.
std::uint32_t Predecessor(std::uint32_t next) {
  std::uint32_t inverse = 1;  // Newton's iteration for the inverse of the odd multiplier mod 2^24
  // Each round doubles the number of correct low bits, from at least 1 to 32 after five. Unsigned
  // wraparound works modulo 2^32, a multiple of 2^24, so the final mask is enough.
  for (int i = 0; i < 5; ++i) inverse *= 2 - 16598013u * inverse;
  return ((next - 12820163u) * inverse) & 0xFFFFFFu;
}

TEST(BuildScene, ExtremeDrawsGiveTheLimitsOfRadiusAndColour) {
  // Steps the generator forwards once to prove the inverse before the scenes below rely on it.
  ASSERT_EQ((std::uint64_t{Predecessor(12345)} * 16598013u + 12820163u) & 0xFFFFFFu, 12345u);
  // A draw of 0 and a draw of 1 - 2^-24, as the first ball's radius and then as its colour.
  const World low = SceneFor(Predecessor(0));
  EXPECT_EQ(low.balls(1).radius, 5.0f);
  const World high = SceneFor(Predecessor(0xFFFFFF));
  // 5 + 20 * (1 - 2^-24) is not a single; it rounds to the largest one below 25, so the radius
  // stays under its upper limit.
  EXPECT_EQ(Bits(high.balls(1).radius), Bits(24.999998092651367f));
  // The colour is the second draw, so the state has to be taken back two steps.
  EXPECT_EQ(SceneFor(Predecessor(Predecessor(0))).balls(1).colour, 1);
  EXPECT_EQ(SceneFor(Predecessor(Predecessor(0xFFFFFF))).balls(1).colour, 14);
}

TEST(BuildScene, EverySeedWordGivesTwoRowsNoContactsAndNoEdges) {
  // Seeding fills bits 8 to 23, and a new generator has zeros below them, so these 65536 states
  // are all that seeding a new generator can produce.
  for (std::uint32_t w = 0; w < 65536; ++w) {
    const World world = SceneFor(w << 8);
    ASSERT_EQ(world.random.draws, 33u) << "w=" << w;
    int firstRow = 0;
    for (int i = 1; i <= kBallCount; ++i) {
      const Ball& a = world.balls(i);
      // Ball 1 matches itself, so the count includes it.
      if (a.y == world.balls(1).y) ++firstRow;
      ASSERT_TRUE(a.radius >= 5 && a.radius < 25) << "w=" << w;
      ASSERT_TRUE(a.colour >= 1 && a.colour <= 14) << "w=" << w;
      ASSERT_TRUE(a.x - a.radius > 5 && a.x + a.radius < 605) << "w=" << w << " ball " << i;
      ASSERT_TRUE(a.y - a.radius > 5 && a.y + a.radius < 175) << "w=" << w << " ball " << i;
      for (int j = i + 1; j <= kBallCount; ++j) {
        const Ball& b = world.balls(j);
        // Centres at least 60 apart with radii summing to less than 50 leave a gap of more than 10
        // between any two balls.
        ASSERT_GE(std::hypot(double(a.x) - b.x, double(a.y) - b.y), 60.0) << "w=" << w;
        ASSERT_LT(double(a.radius) + b.radius, 50.0);
      }
    }
    ASSERT_TRUE(firstRow >= 4 && firstRow <= 8) << "w=" << w;
    ASSERT_NE(world.balls(kBallCount).y, world.balls(1).y) << "w=" << w;
  }
}

}  // namespace
}  // namespace veldrim::physics
