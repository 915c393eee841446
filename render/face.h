#pragma once
// The drawing of a ball's face, and the tables of where each ball's face was last drawn.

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

// A face as it was drawn: the values it was drawn from, and the layout and centre it used.
struct LaidOutFace {
  Single x = 0, y = 0, r = 0;
  const FaceLayout* layout = nullptr;  // nullptr when the face was drawn figure by figure
  int cx = 0, cy = 0;

  // Whether the face was drawn from exactly these values.
  bool IsOf(Single atX, Single atY, Single radius) const;
};

// Where and how large each ball was last drawn, so that its face can be erased by drawing it again
// in colour 0. The tables also keep the layouts of the faces drawn so far, so that a face met again
// is drawn without setting up its figures. They keep each ball's last face as well, so that its
// erase does not even have to look up its layout.
struct PrevTables {
  runtime::CheckedTable<Single, physics::kBallCount> prevX;
  runtime::CheckedTable<Single, physics::kBallCount> prevY;
  runtime::CheckedTable<Single, physics::kBallCount> prevRadius;
  FaceLayouts faces;
  std::array<LaidOutFace, physics::kBallCount + 1> lastFaces{};
};

void CreatePrevTables(PrevTables& tables);

// The number of figures in a face. They are drawn in this order: the outline, the left eye, the
// right eye and the flat mouth.
inline constexpr std::size_t kFigures = 4;

// Draws one face in colour c, figure by figure, with a check before the first figure and after
// each one.
void DrawBall(machine::Screen& screen, Single x, Single y, Single r, Single c,
              const runtime::BreakCheck& check);
// Draws one of DrawBall's figures on its own, without checks.
void DrawBallFigure(machine::Screen& screen, Single x, Single y, Single r, int colour,
                    std::size_t figure);

// Whether DrawBall(x, y, r) raises no error on an open screen. This is true for every face of the
// ball table, and for every face that the layouts hold.
bool DrawsWithoutError(Single x, Single y, Single r);
// Draws DrawFace's figures [first, end) without the checks, for a face that draws without an
// error. Drawn in order after the face's earlier figures, they leave the screen that DrawBall
// leaves after the same figure.
void DrawFaceFigures(machine::Screen& screen, FaceLayouts& faces, Single x, Single y, Single r,
                     std::uint8_t colour, std::size_t first, std::size_t end);

// Draws the same face as DrawBall, with the same checks between its figures. It draws from the
// face's layout when the face has one and lies wholly on the screen. At every check the screen is
// the one that DrawBall leaves there. Returns how the face was drawn.
LaidOutFace DrawFace(machine::Screen& screen, FaceLayouts& faces, Single x, Single y, Single r,
                     Single c, const runtime::BreakCheck& check);

// The turn's drawing step: erases the current ball's last face and draws it at the captured place.
void RedrawBall(machine::Screen& screen, PrevTables& tables, const physics::World& world,
                const runtime::BreakCheck& check);
// Keeps the place where the current ball's face was drawn, for its erase, with a check before each
// table. This is the last part of RedrawBall.
void KeepPlace(PrevTables& tables, const physics::World& world, const runtime::BreakCheck& check);

}  // namespace veldrim::render
