#pragma once
// A ball's state, and the table of all the balls.

#include <cstdint>

#include "runtime/checked_table.h"
#include "runtime/numbers.h"

namespace veldrim::physics {

using runtime::Single;

inline constexpr std::int16_t kBallCount = 10;

struct Ball {
  Single mass = 0;
  Single x = 0;
  Single y = 0;
  Single vx = 0;
  Single vy = 0;
  Single radius = 0;
  std::int16_t colour = 0;
};

// The balls are numbered 1 to kBallCount. Index 0 exists but is never used.
using BallTable = runtime::CheckedTable<Ball, kBallCount>;

}  // namespace veldrim::physics
