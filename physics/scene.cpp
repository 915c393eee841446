#include "physics/scene.h"

#include "physics/scene_angles.h"

namespace veldrim::physics {

using runtime::AddInt16;
using runtime::Extended;
using runtime::Store;

runtime::Single ClockSeconds(const machine::TimeOfDay& time) {
  const long hundredths =
      ((time.hour * 60L + time.minute) * 60L + time.second) * 100L + time.hundredth;
  return Store(static_cast<Extended>(hundredths) / 100);
}

void CreateBallTable(World& world) {
  for (std::int16_t i = 0; i <= kBallCount; ++i) world.balls(i) = Ball{};
}

static_assert(kStartingDirections.size() == kBallCount + 1, "a starting direction for every ball");

void BuildScene(World& world, const runtime::BreakCheck& check) {
  BallTable& balls = world.balls;
  Random& random = world.random;
  Single speed = 0;

  // The first pass, counting in `current`, sets the properties from two draws a ball, radius first.
  for (world.current = 1; world.current <= kBallCount; world.current = AddInt16(world.current, 1)) {
    const std::int16_t i = world.current;
    check();
    balls(i).radius = Store(Extended{random.NextRandom()} * 20 + 5);
    check();
    speed = 1;
    check();
    // The ball's index is its angle, in radians. The library's sine and cosine differ between
    // processors, so the singles they store are pinned in a table. With a speed of 1 the product
    // is exact, so it stores the same single as the extended sine or cosine times the speed would.
    balls(i).vx = Store(Extended{kStartingDirections[i].Sine()} * speed);
    balls(i).vy = Store(Extended{kStartingDirections[i].Cosine()} * speed);
    check();
    balls(i).mass = balls(i).radius;
    check();
    balls(i).colour = runtime::StoreInt16(runtime::Floor(Extended{random.NextRandom()} * 14 + 1));
  }

  // The second pass sets the starting places in rows. The layout cursor moves on before each ball.
  check();
  Single layoutX = Store(Extended{random.NextRandom()} * 100 + 30);
  Single layoutY = Store(Extended{random.NextRandom()} * 20 + 30);
  for (std::int16_t i = 1; i <= kBallCount; ++i) {
    check();
    layoutX = Store(Extended{layoutX} + 60 + Extended{random.NextRandom()} * 50);
    check();
    if (layoutX > 580) {
      layoutX = Store(Extended{random.NextRandom()} * 20 + 30);
      layoutY = Store(Extended{layoutY} + 100);
    }
    check();
    balls(i).x = layoutX;
    balls(i).y = layoutY;
  }
}

}  // namespace veldrim::physics
