#pragma once

#include "physics/world.h"
#include "runtime/break_check.h"

namespace veldrim::physics {

struct TimeOfDayFields {
  int hour, minute, second, hundredth;
};

// Seconds since midnight, rounded to single: from hours, minutes, seconds and hundredths.
runtime::Single ClockSeconds(const TimeOfDayFields& time);

// Sets kBallCount's balls to zero: the table as created at start-up.
void CreateBallTable(World& world);

// Gives every ball its radius, mass, velocity and colour, then its starting place in rows. Leaves
// `current` at kBallCount + 1.
void BuildScene(World& world, const runtime::BreakCheck& check);

}  // namespace veldrim::physics
