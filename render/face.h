#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "machine/screen.h"
#include "physics/world.h"
#include "render/face_layout.h"
#include "runtime/break_check.h"
#include "runtime/checked_table.h"

namespace veldrim::render {

using runtime::Single;

// A face drawn from its layout: the values it was drawn from, and where its layout went.
struct LaidOutFace {
  Single x = 0, y = 0, r = 0;
  const FaceLayout* layout = nullptr;  // none: the face was drawn figure by figure
  int cx = 0, cy = 0;

  bool IsOf(Single atX, Single atY, Single radius) const;
};

// Where and how large each ball was last drawn, so that its face can be erased by drawing it again
// in colour 0. Beside them, the layouts of the faces drawn so far, so that a face met again is
// drawn without setting up its figures, and each ball's last face, so that its erase is not even
// looked up.
struct PrevTables {
  runtime::CheckedTable<Single, physics::kBallCount> prevX;
  runtime::CheckedTable<Single, physics::kBallCount> prevY;
  runtime::CheckedTable<Single, physics::kBallCount> prevRadius;
  FaceLayouts faces;
  std::array<LaidOutFace, physics::kBallCount + 1> lastFaces{};
};

void CreatePrevTables(PrevTables& tables);

// A face's figures, in the order they are drawn: the outline, the left eye, the right eye and the
// flat mouth.
inline constexpr std::size_t kFigures = 4;

// One face in colour c, figure by figure, with a check before the first and after each.
void DrawBall(machine::Screen& screen, Single x, Single y, Single r, Single c,
              const runtime::BreakCheck& check);
// One of DrawBall's figures, alone.
void DrawBallFigure(machine::Screen& screen, Single x, Single y, Single r, int colour,
                    std::size_t figure);

// Whether DrawBall(x, y, r) raises no error on an open screen (a face of the ball table always
// does; every face that the layouts hold does).
bool DrawsWithoutError(Single x, Single y, Single r);
// One of DrawFace's figures, without the checks, for a face that draws without an error. Drawn in
// order after the face's earlier figures, it leaves the screen DrawBall leaves after it.
void DrawFaceFigure(machine::Screen& screen, FaceLayouts& faces, Single x, Single y, Single r,
                    std::uint8_t colour, std::size_t figure);

// The same face with the same checks between its figures, from its layout when it has one and lies
// wholly on the screen: the screen at every check is the one DrawBall leaves there.
LaidOutFace DrawFace(machine::Screen& screen, FaceLayouts& faces, Single x, Single y, Single r,
                     Single c, const runtime::BreakCheck& check);

// The turn's drawing step: erases the current ball's last face and draws it at the captured place.
void RedrawBall(machine::Screen& screen, PrevTables& tables, const physics::World& world,
                const runtime::BreakCheck& check);
// Its last part: the place the face was drawn at, kept for its erase, with a check before each
// table.
void KeepPlace(PrevTables& tables, const physics::World& world, const runtime::BreakCheck& check);

}  // namespace veldrim::render
