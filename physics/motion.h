#pragma once
// A ball's move: one step along its velocity, with bounces off the screen's edges.

#include <cstdint>

#include "physics/ball.h"
#include "runtime/break_check.h"

namespace veldrim::physics {

// Moves ball `index` one step along its velocity and reflects it off the edges at 0 and 630
// horizontally, 0 and 470 vertically.
void MoveBall(BallTable& balls, std::int16_t index, const runtime::BreakCheck& check);

}  // namespace veldrim::physics
