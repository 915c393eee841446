#include "physics/motion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/doubles.h"

namespace veldrim::physics {
namespace {

using testing::NoBreak;

struct Case {
  const char* name;
  Ball before;
  float x, y, vx, vy;  // after one step
};

TEST(MoveBall, StepsAndBouncesOffTheLimits) {
  const float r5 = 5 + std::ldexp(1.0f, -21);
  const Case cases[] = {
      {"free", {10, 100, 100, 1, -0.5f, 10, 1}, 101, 99.5f, 1, -0.5f},
      {"right limit crossed", {10, 619.5f, 100, 1, 0, 10, 1}, 619.5f, 100, -1, 0},
      {"exactly at the right limit", {10, 619, 100, 1, 0, 10, 1}, 620, 100, 1, 0},
      {"exactly at the left limit", {10, 11, 100, -1, 0, 10, 1}, 10, 100, -1, 0},
      {"left limit crossed", {10, 10.5f, 100, -1, 0, 10, 1}, 10.5f, 100, 1, 0},
      {"bottom limit crossed", {10, 100, 459.5f, 0, 1, 10, 1}, 100, 459.5f, 0, -1},
      {"exactly at the bottom limit", {10, 100, 459, 0, 1, 10, 1}, 100, 460, 0, 1},
      {"top limit crossed", {10, 100, 10.25f, 0, -0.5f, 10, 1}, 100, 10.25f, 0, 0.5f},
      // Beyond by more than a step: stays put, the sign alternates.
      {"stuck beyond the right", {10, 625, 100, -1, 0.5f, 10, 1}, 625, 100.5f, 1, 0.5f},
      {"stuck, next turn", {10, 625, 100.5f, 1, 0.5f, 10, 1}, 625, 101, -1, 0.5f},
      // Already moving inward, still reversed: the test ignores the direction.
      {"inward but beyond", {10, 622, 100, -1, 0, 10, 1}, 622, 100, 1, 0},
      {"corner", {10, 619.5f, 459.5f, 1, 1, 10, 1}, 619.5f, 459.5f, -1, -1},
      // 630 - r is not a single here; 625 lies beyond the exact limit though not its rounding.
      {"unrounded limit", {r5, 624, 100, 1, 0, r5, 1}, 624, 100, -1, 0},
  };
  for (const Case& c : cases) {
    BallTable balls;
    balls(3) = c.before;
    MoveBall(balls, 3, NoBreak());
    EXPECT_EQ(balls(3).x, c.x) << c.name;
    EXPECT_EQ(balls(3).y, c.y) << c.name;
    EXPECT_EQ(balls(3).vx, c.vx) << c.name;
    EXPECT_EQ(balls(3).vy, c.vy) << c.name;
  }
}

TEST(MoveBall, TouchesNoOtherBall) {
  BallTable balls;
  balls(1) = Ball{10, 100, 100, 1, 1, 10, 1};
  balls(2) = Ball{10, 200, 200, 1, 1, 10, 1};
  MoveBall(balls, 1, NoBreak());
  EXPECT_EQ(balls(2).x, 200);
  EXPECT_EQ(balls(2).y, 200);
}

}  // namespace
}  // namespace veldrim::physics
