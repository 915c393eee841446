#pragma once
// Puts the faces on the screen only when something looks at it.
// When nothing reads the screen between the program's own stops (no presenter, no recording), the
// turn's drawing step is noted instead of drawn. The note keeps how far the figure-by-figure
// drawing would have come at each check. Whenever the program stops to look (at a request, an
// error, the closing dialogue or the end), the screen is brought up to that point.
//
// Catching up never takes long. Ball b's face drawn in some turn is erased in b's next turn, ten
// turns later, from the same values and so over the same pixels. So a pixel whose last write was
// ten or more whole turns ago holds 0, as on a cleared screen. Every other pixel holds what the
// last ten whole turns, and the figures of the current turn, wrote to it last. So however much is
// owed, a clear and at most ten turns bring the screen to the one the figure-by-figure drawing
// leaves. A clear costs as much as drawing a few hundred turns and changes every pixel's tile, so
// a catch-up of fewer turns than that draws them all instead; a looker that comes once a display
// frame finds a few dozen owed at the nominal speed.

#include <array>
#include <cstdint>

#include "machine/screen.h"
#include "physics/world.h"
#include "render/face.h"
#include "runtime/break_check.h"

namespace veldrim::render {

class DeferredFaces {
 public:
  // A catch-up of at most this many turns owed draws them all; beyond, it clears the screen and
  // draws the last ten.
  static constexpr std::int64_t kMostTurnsDrawn = 255;

  // From now on, faces wait for CatchUp. Call this only for a screen that has been cleared, and
  // that nothing but the turns' drawing writes until the program stops to look.
  void Enable() { enabled_ = true; }

  // The turn's drawing step, in place of render::RedrawBall. It runs the checks at the same steps
  // and writes the tables the same way. A face that might raise an error is drawn at once, on a
  // caught-up screen, so that the error finds the same screen as it would without the deferring.
  void RedrawBall(machine::Screen& screen, PrevTables& tables, const physics::World& world,
                  const runtime::BreakCheck& check);

  // Draws what is owed, so that the screen becomes the one the figure-by-figure drawing shows at
  // this moment. It costs nothing when nothing is owed.
  void CatchUp(machine::Screen& screen, FaceLayouts& faces);

 private:
  struct Face {
    Single x = 0, y = 0, r = 0;
    std::uint8_t colour = 0;
  };
  struct Turn {
    Face erase, draw;
  };
  static constexpr std::int64_t kFiguresPerTurn = 2 * kFigures;
  // Room for the whole turns a catch-up may draw and the turn under way, a power of two.
  static constexpr std::size_t kTurnsKept = kMostTurnsDrawn + 1;
  static_assert((kTurnsKept & (kTurnsKept - 1)) == 0 && kMostTurnsDrawn > physics::kBallCount);

  // Notes a face's figures one by one, with the same checks as drawing them has.
  void NoteFace(const runtime::BreakCheck& check);
  // Catches up, then draws the turn as render::RedrawBall draws it.
  void DrawNow(machine::Screen& screen, PrevTables& tables, const physics::World& world,
               const runtime::BreakCheck& check);
  // Draws the noted figures [first, end) of one face, counted from the first turn.
  void DrawFigures(machine::Screen& screen, FaceLayouts& faces, std::int64_t first,
                   std::int64_t end) const;

  std::array<Turn, kTurnsKept> turns_{};
  // Figures counted from the first turn, eight a turn. noted_ counts those noted, and drawn_ those
  // on the screen.
  std::int64_t noted_ = 0;
  std::int64_t drawn_ = 0;
  bool enabled_ = false;
};

}  // namespace veldrim::render
