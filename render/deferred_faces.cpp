#include "render/deferred_faces.h"

#include <algorithm>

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
  const std::int64_t owedTurns = noted_ / kFiguresPerTurn - drawn_ / kFiguresPerTurn;
  if (owedTurns > kMostTurnsDrawn) {
    // A cleared screen lacks only the turn under way and the ten whole turns before it.
    screen.Fill(0);
    drawn_ = (noted_ / kFiguresPerTurn - physics::kBallCount) * kFiguresPerTurn;
    screen.MarkChanged();
  }
  // Face by face, each named as changed on its own, so that a presenter reads only their tiles.
  constexpr auto kFaceFigures = static_cast<std::int64_t>(kFigures);
  while (drawn_ < noted_) {
    const std::int64_t faceEnd = std::min(noted_, (drawn_ / kFaceFigures + 1) * kFaceFigures);
    DrawFigures(screen, faces, drawn_, faceEnd);
    drawn_ = faceEnd;
    screen.MarkChanged();
  }
}

void DeferredFaces::DrawFigures(machine::Screen& screen, FaceLayouts& faces, std::int64_t first,
                                std::int64_t end) const {
  const Turn& turn = turns_[static_cast<std::size_t>(first / kFiguresPerTurn) % kTurnsKept];
  constexpr auto kFaceFigures = static_cast<std::int64_t>(kFigures);
  const Face& face = first % kFiguresPerTurn < kFaceFigures ? turn.erase : turn.draw;
  const auto from = static_cast<std::size_t>(first % kFaceFigures);
  DrawFaceFigures(screen, faces, face.x, face.y, face.r, face.colour, from,
                  from + static_cast<std::size_t>(end - first));
}

}  // namespace veldrim::render
