#pragma once

#include <cstdint>

#include "physics/world.h"
#include "platform/speaker.h"
#include "runtime/user_break.h"

namespace veldrim::physics {

// Tests the current ball, at its captured place, against every other ball in ascending order and
// collides it with each one it touches (touching exactly counts).
void CheckContacts(World& world, platform::Speaker& speaker, const runtime::UserBreakCheck& check);

// The elastic collision of balls a and b, weighted by their masses: both velocities are reflected
// along the line of centres in the pair's centre-of-mass frame, both balls take one step (b first),
// and the speaker clicks.
void Collide(World& world, std::int16_t a, std::int16_t b, platform::Speaker& speaker,
             const runtime::UserBreakCheck& check);

}  // namespace veldrim::physics
