#pragma once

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

// Index 0 exists but is never used; the balls are 1 to kBallCount.
using BallTable = runtime::CheckedTable<Ball, kBallCount>;

}  // namespace veldrim::physics
