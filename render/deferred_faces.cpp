#include "render/deferred_faces.h"

namespace veldrim::render {

void DeferredFaces::RedrawBall(machine::Screen& screen, PrevTables& tables,
                               const physics::World& world, const runtime::BreakCheck& check) {
  const std::int16_t current = world.current;
  if (!enabled_ || current < 1 || current > physics::kBallCount || !screen.IsOpen()) {
    DrawNow(screen, tables, world, check);
    return;
  }
  // Read ahead of RedrawBall's first check, within the tables, where no read can fail.
  const Face erase{tables.prevX(current), tables.prevY(current), tables.prevRadius(current), 0};
  const Face draw{world.curX, world.curY, world.curRadius,
                  static_cast<std::uint8_t>(
                      runtime::RoundSingleToInt(static_cast<Single>(world.balls(current).colour)))};
  if (!DrawsWithoutError(erase.x, erase.y, erase.r) || !DrawsWithoutError(draw.x, draw.y, draw.r)) {
    DrawNow(screen, tables, world, check);
    return;
  }
  turns_[static_cast<std::size_t>(noted_ / kFiguresPerTurn) % kTurnsKept] = {erase, draw};
  // RedrawBall's checks: one first, then each face's, one between the faces, then the tables'.
  check();
  NoteFace(check);
  check();
  NoteFace(check);
  KeepPlace(tables, world, check);
}

void DeferredFaces::NoteFace(const runtime::BreakCheck& check) {
  // As a face is drawn: a check before its figures and after each, which finds it drawn so far.
  check();
  for (std::size_t figure = 0; figure < kFigures; ++figure) {
    ++noted_;
    check();
  }
}

void DeferredFaces::DrawNow(machine::Screen& screen, PrevTables& tables,
                            const physics::World& world, const runtime::BreakCheck& check) {
  CatchUp(screen, tables.faces);
  render::RedrawBall(screen, tables, world, check);
  // Drawn as it went: nothing of this turn is owed.
  noted_ += kFiguresPerTurn;
  drawn_ = noted_;
}

void DeferredFaces::CatchUp(machine::Screen& screen, FaceLayouts& faces) {
  if (drawn_ == noted_) return;
  // The turn under way and the ten whole turns before it are all a cleared screen lacks.
  const std::int64_t replayFrom =
      (noted_ / kFiguresPerTurn - physics::kBallCount) * kFiguresPerTurn;
  if (drawn_ < replayFrom) {
    screen.Fill(0);
    drawn_ = replayFrom;
  }
  for (; drawn_ < noted_; ++drawn_) DrawFigure(screen, faces, drawn_);
  screen.MarkChanged();
}

void DeferredFaces::DrawFigure(machine::Screen& screen, FaceLayouts& faces,
                               std::int64_t figure) const {
  const Turn& turn = turns_[static_cast<std::size_t>(figure / kFiguresPerTurn) % kTurnsKept];
  const auto inTurn = static_cast<std::size_t>(figure % kFiguresPerTurn);
  const Face& face = inTurn < kFigures ? turn.erase : turn.draw;
  DrawFaceFigure(screen, faces, face.x, face.y, face.r, face.colour, inTurn % kFigures);
}

}  // namespace veldrim::render
