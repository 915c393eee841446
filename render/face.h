#pragma once

#include "physics/world.h"
#include "platform/screen.h"
#include "runtime/checked_table.h"
#include "runtime/user_break.h"

namespace veldrim::render {

using runtime::Single;

// Where and how large each ball was last drawn, so that its face can be erased by drawing it again
// in colour 0.
struct PrevTables {
  runtime::CheckedTable<Single, physics::ballCount> prevX;
  runtime::CheckedTable<Single, physics::ballCount> prevY;
  runtime::CheckedTable<Single, physics::ballCount> prevRadius;
};

void CreatePrevTables(PrevTables& tables);

// One face: the outline, the left eye, the right eye and the flat mouth, in colour c.
void DrawBall(platform::Screen& screen, Single x, Single y, Single r, Single c,
              const runtime::UserBreakCheck& check);

// The turn's drawing step: erases the current ball's last face and draws it at the captured place.
void RedrawBall(platform::Screen& screen, PrevTables& tables, const physics::World& world,
                const runtime::UserBreakCheck& check);

}  // namespace veldrim::render
