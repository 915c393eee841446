/*
 * Checks the collision of two balls and the search for the balls that the current one touches.
 * Collide is called directly and compared with worked results; CheckContacts runs on worlds from
 * Turn, which fills in the captured place of the current ball as well as the table. The counting
 * speaker is the witness: a collision asks for one sound, so the number of requests tells how many
 * contacts were found.
 */
#include "physics/contacts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/doubles.h"
#include "tests/support/test_util.h"

namespace veldrim::physics {
namespace {

using testing::Bits;
using testing::CountingSpeaker;
using testing::NoBreak;

// Uses one number as both mass and radius, so two balls made with 10 and 5 touch at a centre
// distance of 15.
Ball At(float mass, float x, float y, float vx, float vy) {
  return Ball{mass, x, y, vx, vy, mass, 1};
}

// Compares bit patterns, so a result one rounding step off fails, and so does -0 where 0 is
// expected, which == would accept.
void ExpectBall(const Ball& ball, float x, float y, float vx, float vy, const char* name) {
  EXPECT_EQ(Bits(ball.x), Bits(x)) << name << " x " << ball.x;
  EXPECT_EQ(Bits(ball.y), Bits(y)) << name << " y " << ball.y;
  EXPECT_EQ(Bits(ball.vx), Bits(vx)) << name << " vx " << ball.vx;
  EXPECT_EQ(Bits(ball.vy), Bits(vy)) << name << " vy " << ball.vy;
}

TEST(Collide, WorkedCollisions) {
  struct Case {
    const char* name;
    Ball a, b;
    // State after the collision, which includes one step at the new velocity. In the oblique case
    // the centres differ by (6, 8), so the normal is (0.6, 0.8); the speed along it, 0.6, passes
    // to b as (0.36, 0.48), leaving a with (0.64, -0.48), and a's x goes from 300 to 300.64.
    float ax, ay, avx, avy, bx, by, bvx, bvy;
  } const cases[] = {
      {"equal masses head-on", At(10, 100, 100, 1, 0), At(10, 119, 100, -1, 0),  //
       99, 100, -1, 0, 120, 100, 1, 0},
      {"light on heavy at rest", At(5, 200, 50, 1, 0), At(15, 219, 50, 0, 0),  //
       199.5f, 50, -0.499999940f, 0, 219.5f, 50, 0.5f, 0},
      {"oblique equal masses", At(6, 300, 200, 1, 0), At(6, 306, 208, 0, 0),  //
       300.640015f, 199.520004f, 0.639999986f, -0.479999989f,                 //
       306.359985f, 208.479996f, 0.359999985f, 0.479999989f},
  };
  for (const Case& c : cases) {
    World world;
    world.balls(1) = c.a;
    world.balls(2) = c.b;
    CountingSpeaker speaker;
    Collide(world, 1, 2, speaker, NoBreak());
    ExpectBall(world.balls(1), c.ax, c.ay, c.avx, c.avy, c.name);
    ExpectBall(world.balls(2), c.bx, c.by, c.bvx, c.bvy, c.name);
    EXPECT_EQ(speaker.requests, 1) << c.name;
    EXPECT_EQ(world.clicks, 1u);
  }
}

TEST(Collide, TheClickIsOneUnitAtDivisor298) {
  World world;
  world.balls(1) = At(10, 100, 100, 1, 0);
  world.balls(2) = At(10, 119, 100, -1, 0);
  CountingSpeaker speaker;
  Collide(world, 1, 2, speaker, NoBreak());
  EXPECT_EQ(speaker.last.units, 1);
  EXPECT_EQ(speaker.last.divisor, 298);
}

TEST(Collide, CoincidentCentresStopWithOverflowAndChangeNothing) {
  World world;
  world.balls(1) = At(10, 100, 100, 1, 0);
  world.balls(2) = At(8, 100, 100, -1, 0.5f);
  CountingSpeaker speaker;
  try {
    Collide(world, 1, 2, speaker, NoBreak());
    // Reached only if Collide returns normally; it ends the test there, so the checks below
    // describe the failing path alone.
    FAIL() << "no error";
  } catch (const runtime::RuntimeError& error) {
    EXPECT_STREQ(error.message(), runtime::kOverflow);
  }
  // The error has to come before the first write to either ball and before the sound, so both
  // balls still hold their starting bits.
  ExpectBall(world.balls(1), 100, 100, 1, 0, "a");
  ExpectBall(world.balls(2), 100, 100, -1, 0.5f, "b");
  EXPECT_EQ(speaker.requests, 0);
}

// Builds a world in which it is ball 1's turn. The balls not listed rest in a line at y = 400, 40
// apart with radius 5, where they touch neither each other nor the balls the tests place.
World Turn(std::initializer_list<Ball> balls) {
  World world;
  int i = 1;
  for (const Ball& ball : balls) world.balls(i++) = ball;
  for (; i <= kBallCount; ++i) world.balls(i) = At(5, 40.0f * i, 400, 0, 0);
  world.current = 1;
  // The captured place and radius are separate fields from the table entry, so they have to be
  // filled in after ball 1 is stored.
  world.curX = world.balls(1).x;
  world.curY = world.balls(1).y;
  world.curRadius = world.balls(1).radius;
  return world;
}

TEST(CheckContacts, TouchingExactlyCounts) {
  // Radii 10 and 5 with centres 15 apart (a 9-12-15 triangle).
  World world = Turn({At(10, 100, 100, 1, 0), At(5, 109, 112, 0, 0)});
  CountingSpeaker speaker;
  CheckContacts(world, speaker, NoBreak());
  EXPECT_EQ(speaker.requests, 1);

  // Moving the centre by 0.001 makes the distance about 15.0008, just over the sum of the radii.
  World apart = Turn({At(10, 100, 100, 1, 0), At(5, 109, 112.001f, 0, 0)});
  CountingSpeaker silent;
  CheckContacts(apart, silent, NoBreak());
  EXPECT_EQ(silent.requests, 0);
  EXPECT_EQ(apart.balls(1).vx, 1);
}

// A pair collides exactly when the root of the extended squared distance is at most the extended
// sum of the radii; the quick test that skips far pairs must never change that outcome. Centres at
// and within a few hundred steps of the contact distance, along an axis and on a 9-12-15 triangle,
// with coordinates of several sizes: both outcomes occur, and each is the extended test's.
TEST(CheckContacts, OutcomeAtAndBesideTheContactDistanceIsTheExtendedTests) {
  int touching = 0, apart = 0;
  auto expectOutcome = [&](float ax, float ay, float bx, float by, const char* name) {
    World world = Turn({At(10, ax, ay, 1, 0), At(5, bx, by, 0, 0)});
    const runtime::Extended s = runtime::Extended{10.0f} + 5.0f;
    // Widened before subtracting, so the reference distance does not carry a rounding to single
    // precision.
    const runtime::Extended dx = runtime::Extended{ax} - bx, dy = runtime::Extended{ay} - by;
    const bool contact = runtime::SquareRoot(dx * dx + dy * dy) <= s;
    CountingSpeaker speaker;
    CheckContacts(world, speaker, NoBreak());
    EXPECT_EQ(speaker.requests, contact ? 1 : 0) << name << " " << bx << " " << by;
    (contact ? touching : apart) += 1;
  };
  for (const float origin : {0.0f, 1.0f / 3, 100.0f, 600.25f}) {
    // Starts 300 representable steps below the contact distance; the 600 steps upward then cross
    // it about halfway. The size of a step depends on the coordinate, which is why several origins
    // are tried.
    float along = origin + 15, down = origin + 15;
    for (int step = 0; step < 300; ++step) {
      along = std::nextafter(along, 0.0f);
      down = std::nextafter(down, 0.0f);
    }
    for (int step = 0; step < 600; ++step) {
      expectOutcome(origin, origin, along, origin, "along x");
      expectOutcome(origin, origin, origin, down, "along y");
      along = std::nextafter(along, 1e9f);
      down = std::nextafter(down, 1e9f);
    }
    float x = origin + 9, y = origin + 12;
    for (int step = 0; step < 40; ++step) y = std::nextafter(y, 0.0f);
    for (int step = 0; step < 400; ++step) {
      expectOutcome(origin, origin, x, y, "triangle");
      // Moving x only on every second step varies the pairing of the two roundings, which a walk
      // along one axis cannot do.
      if (step % 2 == 0) x = std::nextafter(x, 1e9f);
      y = std::nextafter(y, 1e9f);
    }
  }
  // Guards the sweep itself: if all the places fell on one side, the comparisons above could pass
  // without testing the boundary.
  EXPECT_GT(touching, 0);
  EXPECT_GT(apart, 0);
}

TEST(CheckContacts, TwoContactsInAscendingOrderFromTheCapturedPlace) {
  const Ball a = At(10, 100, 100, 1, 0.25f);
  // Balls 2 and 3 lie about 18.1 and 19.0 from ball 1, both under the radius sum of 20, so both
  // pairs collide in one call.
  const Ball b = At(10, 118, 102, -1, 0);
  const Ball c = At(10, 99, 81, 0, 1);
  World world = Turn({a, b, c});
  CountingSpeaker speaker;
  CheckContacts(world, speaker, NoBreak());
  EXPECT_EQ(speaker.requests, 2);

  // The same as colliding with ball 2 and then ball 3 by hand; the second starts from the first's
  // results.
  World byHand = Turn({a, b, c});
  CountingSpeaker unused;
  Collide(byHand, 1, 2, unused, NoBreak());
  Collide(byHand, 1, 3, unused, NoBreak());
  for (int i = 1; i <= 3; ++i) {
    ExpectBall(world.balls(i), byHand.balls(i).x, byHand.balls(i).y, byHand.balls(i).vx,
               byHand.balls(i).vy, "ball");
  }
  EXPECT_EQ(world.curX, 100);  // the capture is not touched
}

TEST(CheckContacts, CoincidentCentresStopWithOverflow) {
  World world = Turn({At(10, 100, 100, 1, 0), At(10, 100, 100, 0, 0)});
  CountingSpeaker speaker;
  // Distance 0 counts as a contact, so the pair is neither skipped nor is its error swallowed on
  // the way out.
  EXPECT_THROW(CheckContacts(world, speaker, NoBreak()), runtime::RuntimeError);
}

}  // namespace
}  // namespace veldrim::physics
