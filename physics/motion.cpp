#include "physics/motion.h"

namespace veldrim::physics {

using runtime::Extended;
using runtime::Store;

namespace {

// Bounces a ball along one axis, whatever its direction of motion. Beyond either limit it reverses
// that component of its velocity and steps back with it. The limit far - radius stays unrounded.
void Bounce(Single& position, Single& velocity, Single radius, Extended far,
            const runtime::BreakCheck& check) {
  const bool beyondFar = position > far - radius;
  const bool beyondNear = position < radius;
  if (beyondFar || beyondNear) {
    check();
    velocity = -velocity;
    check();
    position = runtime::StoreSum(position, velocity);
  }
}

}  // namespace

void MoveBall(BallTable& balls, std::int16_t index, const runtime::BreakCheck& check) {
  check();
  balls(index).x = runtime::StoreSum(balls(index).x, balls(index).vx);
  check();
  balls(index).y = runtime::StoreSum(balls(index).y, balls(index).vy);
  check();
  Bounce(balls(index).x, balls(index).vx, balls(index).radius, 630, check);
  check();
  Bounce(balls(index).y, balls(index).vy, balls(index).radius, 470, check);
}

}  // namespace veldrim::physics
