#pragma once
// The program's state that the physics reads and writes.
// It holds the ball table, and the variables that the main loop keeps for the turn.

#include <cstdint>

#include "physics/ball.h"
#include "physics/random.h"

namespace veldrim::physics {

struct World {
  BallTable balls;
  Random random;
  std::int16_t current = 0;  // the ball whose turn it is
  std::int16_t other = 0;    // the ball under test in the contact search
  Single curX = 0;           // the current ball's place and radius, captured after its move
  Single curY = 0;
  Single curRadius = 0;
  std::uint64_t clicks = 0;  // collision clicks requested
};

}  // namespace veldrim::physics
