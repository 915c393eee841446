#pragma once

#include "machine/screen.h"
#include "physics/world.h"
#include "runtime/break_check.h"
#include "runtime/checked_table.h"

namespace veldrim::render {

using runtime::Single;

// Where and how large each ball was last drawn, so that its face can be erased by drawing it again
// in colour 0.
struct PrevTables {
  runtime::CheckedTable<Single, physics::kBallCount> prevX;
  runtime::CheckedTable<Single, physics::kBallCount> prevY;
  runtime::CheckedTable<Single, physics::kBallCount> prevRadius;
};

void CreatePrevTables(PrevTables& tables);

// One face: the outline, the left eye, the right eye and the flat mouth, in colour c.
void DrawBall(machine::Screen& screen, Single x, Single y, Single r, Single c,
              const runtime::BreakCheck& check);

// The turn's drawing step: erases the current ball's last face and draws it at the captured place.
void RedrawBall(machine::Screen& screen, PrevTables& tables, const physics::World& world,
                const runtime::BreakCheck& check);

}  // namespace veldrim::render
