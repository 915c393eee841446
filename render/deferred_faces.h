#pragma once
// The faces put on the screen only when something looks at it. When nothing reads the screen
// between the program's own stops (no presenter, no recording), the turn's drawing step is noted
// instead of drawn, with how far its figure-by-figure drawing would have come at each check; the
// screen is brought up to that point whenever the program stops to look (a request, an error, the
// closing dialogue, the end).
//
// A short way back there is always: ball b's face drawn in some turn is erased in b's next turn,
// ten turns later, from the same values and so over the same pixels. A pixel whose last write was
// ten whole turns ago or more therefore holds 0, as a cleared screen does, and every other pixel
// holds what the last ten whole turns (and the figures of the current one) wrote to it last. So
// however much is owed, the screen is at most a clear and ten turns away from the one the
// figure-by-figure drawing leaves.

#include <array>
#include <cstdint>

#include "machine/screen.h"
#include "physics/world.h"
#include "render/face.h"
#include "runtime/break_check.h"

namespace veldrim::render {

class DeferredFaces {
 public:
  // From here on, faces wait for CatchUp. Only on a screen that has been cleared and is written by
  // nothing but the turns' drawing until the program stops to look.
  void Enable() { enabled_ = true; }

  // The turn's drawing step: RedrawBall, with its checks at the same steps and its tables written
  // alike. A face that might raise an error is drawn at once, on a caught-up screen, so that the
  // error finds the screen it would have.
  void RedrawBall(machine::Screen& screen, PrevTables& tables, const physics::World& world,
                  const runtime::BreakCheck& check);

  // Draws what is owed: the screen becomes the one the figure-by-figure drawing shows at this
  // moment. Costs nothing when nothing is owed.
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
  // The ten whole turns a catch-up may replay, the one under way, and a power of two.
  static constexpr std::size_t kTurnsKept = 16;
  static_assert(kTurnsKept > physics::kBallCount);

  // A face's figures noted one by one, with the checks drawing them has.
  void NoteFace(const runtime::BreakCheck& check);
  // The turn drawn as RedrawBall draws it, on a caught-up screen.
  void DrawNow(machine::Screen& screen, PrevTables& tables, const physics::World& world,
               const runtime::BreakCheck& check);
  void DrawFigure(machine::Screen& screen, FaceLayouts& faces, std::int64_t figure) const;

  std::array<Turn, kTurnsKept> turns_{};
  // Figures counted from the first turn, eight a turn: those noted, and those on the screen.
  std::int64_t noted_ = 0;
  std::int64_t drawn_ = 0;
  bool enabled_ = false;
};

}  // namespace veldrim::render
