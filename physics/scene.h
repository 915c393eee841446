#pragma once
// The starting scene and how it is made.
// It covers the ball table as created, the seed's time of day, and the balls' sizes, colours,
// directions and places.

#include "machine/time_of_day.h"
#include "physics/world.h"
#include "runtime/break_check.h"

namespace veldrim::physics {

// Seconds since midnight, rounded to a single, from a time's hours, minutes, seconds and
// hundredths.
runtime::Single ClockSeconds(const machine::TimeOfDay& time);

// Sets every entry of the ball table to zero, as the table is when it is created at start-up.
void CreateBallTable(World& world);

// Gives every ball its radius, mass, velocity and colour, then lays out the starting places in
// rows. Leaves `current` at kBallCount + 1.
void BuildScene(World& world, const runtime::BreakCheck& check);

}  // namespace veldrim::physics
