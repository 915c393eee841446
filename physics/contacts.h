#pragma once
// The search for balls that touch the current ball, and the collision of two balls.

#include <cstdint>

#include "machine/speaker.h"
#include "physics/world.h"
#include "runtime/break_check.h"

namespace veldrim::physics {

// Tests the current ball, at its captured place, against every other ball in ascending order. It
// collides the current ball with each one it touches, and touching exactly counts.
void CheckContacts(World& world, machine::Speaker& speaker, const runtime::BreakCheck& check);

// Collides balls a and b elastically, weighted by their masses. Both velocities are reflected along
// the line of centres in the pair's centre-of-mass frame. Then both balls take one step, b first,
// and the speaker clicks.
void Collide(World& world, std::int16_t a, std::int16_t b, machine::Speaker& speaker,
             const runtime::BreakCheck& check);

}  // namespace veldrim::physics
