#include "render/deferred_faces.h"

namespace veldrim::render {

void DeferredFaces::RedrawBall(machine::Screen& screen, PrevTables& tables,
                               const physics::World& world, const runtime::BreakCheck& check) {
  const std::int16_t current = world.current;
  if (!enabled_ || current < 1 || current > physics::kBallCount || !screen.IsOpen()) {
    DrawNow(screen, tables, world, check);
    return;
  }
  // These reads, ahead of RedrawBall's first check, stay within the tables, so none can fail.
  const Face erase{tables.prevX(current), tables.prevY(current), tables.prevRadius(current), 0};
  const Face draw{world.curX, world.curY, world.curRadius,
                  static_cast<std::uint8_t>(
                      runtime::RoundSingleToInt(static_cast<Single>(world.balls(current).colour)))};
  if (!DrawsWithoutError(erase.x, erase.y, erase.r) || !DrawsWithoutError(draw.x, draw.y, draw.r)) {
    DrawNow(screen, tables, world, check);
    return;
  }
  turns_[static_cast<std::size_t>(noted_ / kFiguresPerTurn) % kTurnsKept] = {erase, draw};
  // The same checks as RedrawBall makes: one first, then the erased face's, one between the faces,
  // the drawn face's, and the tables'.
  check();
  NoteFace(check);
  check();
  NoteFace(check);
  KeepPlace(tables, world, check);
}

void DeferredFaces::NoteFace(const runtime::BreakCheck& check) {
  // As when a face is drawn, one check comes before its figures and one after each. Each check
  // finds the face drawn up to that point.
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
  // This turn was drawn as it went, so none of it is owed.
  noted_ += kFiguresPerTurn;
  drawn_ = noted_;
}

void DeferredFaces::CatchUp(machine::Screen& screen, FaceLayouts& faces) {
  if (drawn_ == noted_) return;
  // A cleared screen lacks only the turn under way and the ten whole turns before it.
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
