#pragma once

#include <cstdint>

#include "machine/speaker.h"
#include "physics/world.h"
#include "runtime/break_check.h"

namespace veldrim::physics {

// Tests the current ball, at its captured place, against every other ball in ascending order and
// collides it with each one it touches (touching exactly counts).
void CheckContacts(World& world, machine::Speaker& speaker, const runtime::BreakCheck& check);

// The elastic collision of balls a and b, weighted by their masses: both velocities are reflected
// along the line of centres in the pair's centre-of-mass frame, both balls take one step (b first),
// and the speaker clicks.
void Collide(World& world, std::int16_t a, std::int16_t b, machine::Speaker& speaker,
             const runtime::BreakCheck& check);

}  // namespace veldrim::physics
