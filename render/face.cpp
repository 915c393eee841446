#include "render/face.h"

#include <cmath>

#include "render/ellipse.h"
#include "runtime/bit_cast.h"

namespace veldrim::render {

using runtime::Extended;
using runtime::Store;

namespace {

// The face's proportions. The eyes sit r / 2.5 above the centre, and their radius is a third of r.
// The mouth is flattened to a tenth.
constexpr Single kEyeRise = 2.5f;
constexpr Single kThird = 3;
constexpr Single kMouthAspect = 0.1f;

// Works out where DrawBall(x, y, r) puts its figures, rounded as DrawEllipse rounds them. Returns
// false unless DrawBall draws the face without an error and a layout can hold the face's shape.
bool PlanFace(Single x, Single y, Single r, FaceShape& shape, int& cx, int& cy) {
  if (!DrawsWithoutError(x, y, r)) return false;
  const Extended half = Extended{r} / 2;
  const Extended rise = Extended{r} / kEyeRise;
  cx = CentrePixel(x);
  cy = CentrePixel(y);
  const int fields[] = {
      runtime::RoundSingleToInt(r),
      runtime::RoundSingleToInt(Store(Extended{r} / kThird)),
      runtime::RoundSingleToInt(Store(half)),
      CentrePixel(Store(Extended{x} - half)) - cx,
      CentrePixel(Store(Extended{x} + half)) - cx,
      CentrePixel(Store(Extended{y} - rise)) - cy,
      CentrePixel(Store(Extended{y} + half)) - cy,
  };
  for (int field : fields) {
    if (field < -kLayoutReach || field > kLayoutReach) return false;
  }
  const auto narrow = [](int value) { return static_cast<std::int8_t>(value); };
  shape = FaceShape{
      narrow(fields[0]), narrow(fields[1]), narrow(fields[2]), narrow(fields[3]),
      narrow(fields[4]), narrow(fields[5]), narrow(fields[6]), narrow(FlatteningOf(kMouthAspect))};
  return true;
}

// Names the layout's box as written and gives the pixel (cx, cy) that its offsets count from.
std::atomic<std::uint8_t>* LayoutCentre(machine::Screen& screen, const FaceLayout& layout, int cx,
                                        int cy) {
  return screen.PixelsWithin(cx + layout.left, cy + layout.top, layout.right - layout.left + 1,
                             layout.bottom - layout.top + 1) +
         static_cast<std::ptrdiff_t>(cy) * machine::kScreenWidth + cx;
}

// Draws one figure of a layout, whose list holds only pixels the earlier figures have not set.
void DrawLaidOutFigure(std::atomic<std::uint8_t>* centre, const FaceLayouts& faces,
                       const FaceLayout& layout, std::size_t figure, std::uint8_t colour) {
  const std::int16_t* const offsets = faces.offsets();
  const std::int16_t* const end = offsets + layout.begin[figure + 1];
  for (const std::int16_t* p = offsets + layout.begin[figure]; p != end; p += 4) {
    centre[p[0]].store(colour, std::memory_order_relaxed);
    centre[p[1]].store(colour, std::memory_order_relaxed);
    centre[p[2]].store(colour, std::memory_order_relaxed);
    centre[p[3]].store(colour, std::memory_order_relaxed);
  }
}

// Draws a face from its layout at (cx, cy), wholly on the screen, with DrawBall's checks.
void DrawLaidOut(machine::Screen& screen, const FaceLayouts& faces, const FaceLayout& layout,
                 int cx, int cy, std::uint8_t colour, const runtime::BreakCheck& check) {
  std::atomic<std::uint8_t>* const centre = LayoutCentre(screen, layout, cx, cy);
  check();
  for (std::size_t figure = 0; figure < kFigures; ++figure) {
    DrawLaidOutFigure(centre, faces, layout, figure, colour);
    check();
  }
  screen.MarkChanged();
}

// Finds the layout that DrawFace draws a face from, and sets where the face's centre falls.
// Returns nullptr when DrawFace draws the face figure by figure.
const FaceLayout* LayoutOf(const machine::Screen& screen, FaceLayouts& faces, LaidOutFace& face) {
  FaceShape shape;
  const FaceLayout* layout =
      screen.IsOpen() && PlanFace(face.x, face.y, face.r, shape, face.cx, face.cy)
          ? faces.Find(shape)
          : nullptr;
  if (!layout || face.cx + layout->left < 0 || face.cx + layout->right >= machine::kScreenWidth ||
      face.cy + layout->top < 0 || face.cy + layout->bottom >= machine::kScreenHeight) {
    // A face across an edge is clipped pixel by pixel. A face without a layout may raise an error.
    return nullptr;
  }
  return layout;
}

}  // namespace

void CreatePrevTables(PrevTables& tables) {
  for (int i = 0; i <= physics::kBallCount; ++i) {
    tables.prevX(i) = 0;
    tables.prevY(i) = 0;
    tables.prevRadius(i) = 0;
  }
  tables.lastFaces.fill(LaidOutFace{});
}

void DrawBallFigure(machine::Screen& screen, Single x, Single y, Single r, int colour,
                    std::size_t figure) {
  // Each derived value is formed at extended precision and rounded once as it is handed on. The
  // eyes' row and radius are rounded before their column. Each eye's column is a store of its own,
  // so that an overflow there names its own place.
  const Extended half = Extended{r} / 2;
  if (figure == 0) {
    DrawEllipse(screen, x, y, r, colour);
  } else if (figure < 3) {
    const Single eyeY = Store(Extended{y} - Extended{r} / kEyeRise);
    const Single eyeRadius = Store(Extended{r} / kThird);
    const Single eyeX = figure == 1 ? Store(Extended{x} - half)  //
                                    : Store(Extended{x} + half);
    DrawEllipse(screen, eyeX, eyeY, eyeRadius, colour);
  } else {
    DrawEllipse(screen, x, Store(Extended{y} + half), Store(half), colour, kMouthAspect);
  }
}

void DrawBall(machine::Screen& screen, Single x, Single y, Single r, Single c,
              const runtime::BreakCheck& check) {
  const int colour = runtime::RoundSingleToInt(c);
  check();
  for (std::size_t figure = 0; figure < kFigures; ++figure) {
    DrawBallFigure(screen, x, y, r, colour, figure);
    check();
  }
  screen.MarkChanged();
}

bool DrawsWithoutError(Single x, Single y, Single r) {
  // Within these limits every derived value is finite, so no Store can fail, and every radius is
  // one that DrawEllipse accepts.
  return r >= 0 && r < kLayoutReach && !std::signbit(r) && std::fabs(x) <= kCentreLimit &&
         std::fabs(y) <= kCentreLimit;
}

void DrawFaceFigures(machine::Screen& screen, FaceLayouts& faces, Single x, Single y, Single r,
                     std::uint8_t colour, std::size_t first, std::size_t end) {
  LaidOutFace face{x, y, r};
  if (const FaceLayout* layout = LayoutOf(screen, faces, face)) {
    std::atomic<std::uint8_t>* const centre = LayoutCentre(screen, *layout, face.cx, face.cy);
    for (std::size_t figure = first; figure < end; ++figure) {
      DrawLaidOutFigure(centre, faces, *layout, figure, colour);
    }
  } else {
    for (std::size_t figure = first; figure < end; ++figure) {
      DrawBallFigure(screen, x, y, r, colour, figure);
    }
  }
}

bool LaidOutFace::IsOf(Single atX, Single atY, Single radius) const {
  // Compares the bits, because a radius of -0 is refused where a radius of 0 is not.
  return runtime::BitCast<std::uint32_t>(x) == runtime::BitCast<std::uint32_t>(atX) &&
         runtime::BitCast<std::uint32_t>(y) == runtime::BitCast<std::uint32_t>(atY) &&
         runtime::BitCast<std::uint32_t>(r) == runtime::BitCast<std::uint32_t>(radius);
}

LaidOutFace DrawFace(machine::Screen& screen, FaceLayouts& faces, Single x, Single y, Single r,
                     Single c, const runtime::BreakCheck& check) {
  LaidOutFace face{x, y, r};
  const FaceLayout* layout = LayoutOf(screen, faces, face);
  if (!layout) {
    DrawBall(screen, x, y, r, c, check);
    return face;
  }
  face.layout = layout;
  DrawLaidOut(screen, faces, *layout, face.cx, face.cy,
              static_cast<std::uint8_t>(runtime::RoundSingleToInt(c)), check);
  return face;
}

void RedrawBall(machine::Screen& screen, PrevTables& tables, const physics::World& world,
                const runtime::BreakCheck& check) {
  const std::int16_t current = world.current;
  check();
  const Single x = tables.prevX(current);
  const Single y = tables.prevY(current);
  const Single r = tables.prevRadius(current);
  LaidOutFace& last = tables.lastFaces[static_cast<std::size_t>(current)];
  // The erase repeats the last drawing value for value. So on a screen that is still open it falls
  // exactly where that drawing did, and can reuse that drawing's layout and centre.
  if (last.layout && last.IsOf(x, y, r) && screen.IsOpen()) {
    DrawLaidOut(screen, tables.faces, *last.layout, last.cx, last.cy, 0, check);
  } else {
    DrawFace(screen, tables.faces, x, y, r, 0, check);
  }
  check();
  last = DrawFace(screen, tables.faces, world.curX, world.curY, world.curRadius,
                  static_cast<Single>(world.balls(current).colour), check);
  KeepPlace(tables, world, check);
}

void KeepPlace(PrevTables& tables, const physics::World& world, const runtime::BreakCheck& check) {
  const std::int16_t current = world.current;
  check();
  tables.prevX(current) = world.curX;
  check();
  tables.prevY(current) = world.curY;
  check();
  tables.prevRadius(current) = world.curRadius;
}

}  // namespace veldrim::render
