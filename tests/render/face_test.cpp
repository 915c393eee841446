/*
 * Checks a ball's face pixel by pixel: DrawBall against the same figures drawn singly with
 * DrawEllipse, then RedrawBall, which erases the face remembered in PrevTables, draws the current
 * one and remembers that. The tables carry state from one turn to the next, so CreatePrevTables
 * comes before the first RedrawBall. Pixel sets hold positions without colour; where colour
 * matters, single pixels are read.
 */
#include "render/face.h"

#include <gtest/gtest.h>

#include "render/ellipse.h"
#include "tests/support/doubles.h"
#include "tests/support/screen_util.h"

namespace veldrim::render {
namespace {

using testing::NoBreak;
using testing::OpenScreen;
using testing::PixelSet;
using testing::PixelsSet;

TEST(DrawBall, TheFaceExample) {
  auto face = OpenScreen();
  DrawBall(*face, 100, 100, 12, 9, NoBreak());

  auto parts = OpenScreen();
  DrawEllipse(*parts, 100, 100, 12, 9);
  DrawEllipse(*parts, 94, 95, 4, 9);
  DrawEllipse(*parts, 106, 95, 4, 9);
  PixelSet expected = PixelsSet(*parts);
  // The mouth is a flat ring centred six pixels below the ball's centre: its middle seven columns
  // lie on rows 105 and 107, its three-pixel ends on row 106.
  for (int x = 97; x <= 103; ++x) {
    expected.insert({x, 105});
    expected.insert({x, 107});
  }
  for (int x : {94, 95, 96, 104, 105, 106}) expected.insert({x, 106});
  EXPECT_EQ(PixelsSet(*face), expected);
  EXPECT_EQ(face->Get(100, 100), 0);
  EXPECT_EQ(face->Get(112, 100), 9);
}

TEST(DrawBall, DerivedSizesRoundOnceAndTiesGoToEven) {
  // Radius 7.5: eyes of 2.5, drawn with radius 2 (12 pixels each). Radius 5: mouth of 2.5 -> 2.
  auto face = OpenScreen();
  DrawBall(*face, 100, 100, 7.5f, 3, NoBreak());
  auto expected = OpenScreen();
  DrawEllipse(*expected, 100, 100, 7.5f, 3);
  DrawEllipse(*expected, 96.25f, 97, 2, 3);
  DrawEllipse(*expected, 103.75f, 97, 2, 3);
  DrawEllipse(*expected, 100, 103.75f, 3.75f, 3, 0.1f);
  EXPECT_EQ(PixelsSet(*face), PixelsSet(*expected));

  // The mouth's centre, half a radius down at 102.5, also goes to the even row 102. A radius
  // rounded up to 3 would set columns 97 and 103.
  auto small = OpenScreen();
  DrawBall(*small, 100, 100, 5, 3, NoBreak());
  for (int dx = -2; dx <= 2; ++dx) EXPECT_EQ(small->Get(100 + dx, 102), 3) << dx;
  EXPECT_EQ(small->Get(97, 102), 0);
  EXPECT_EQ(small->Get(103, 102), 0);
}

physics::World OneBall(float x, float y, float radius, std::int16_t colour) {
  physics::World world;
  world.balls(4) = physics::Ball{radius, x, y, 1, 0, radius, colour};
  world.current = 4;
  world.curX = x;
  world.curY = y;
  world.curRadius = radius;
  return world;
}

TEST(RedrawBall, FirstTurnClearsOnlyTheCornerPixelBeforeDrawing) {
  auto screen = OpenScreen();
  // On a black screen the erased corner pixel would not show, so the background is filled first.
  screen->Fill(15);
  PrevTables tables;
  CreatePrevTables(tables);
  physics::World world = OneBall(200, 200, 10, 6);
  RedrawBall(*screen, tables, world, NoBreak());

  auto face = OpenScreen();
  face->Fill(15);
  DrawBall(*face, 200, 200, 10, 6, NoBreak());
  face->Set(0, 0, 0);
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    for (int x = 0; x < machine::kScreenWidth; ++x) {
      ASSERT_EQ(screen->Get(x, y), face->Get(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(tables.prevX(4), 200);
  EXPECT_EQ(tables.prevRadius(4), 10);
}

TEST(RedrawBall, EraseRemovesExactlyTheLastFaceAndLeavesGapsInOthers) {
  auto screen = OpenScreen();
  PrevTables tables;
  CreatePrevTables(tables);
  physics::World world = OneBall(200, 200, 10, 6);
  RedrawBall(*screen, tables, world, NoBreak());
  // Another face drawn across it, then the ball moves on.
  DrawBall(*screen, 212, 200, 10, 2, NoBreak());
  const PixelSet crossing = PixelsSet(*screen);
  // The old face spans columns 190 to 210 and the crossing one 202 to 222, so they overlap; the
  // new one, from 290, touches neither.
  world.curX = 300;
  RedrawBall(*screen, tables, world, NoBreak());

  auto moved = OpenScreen();
  DrawBall(*moved, 300, 200, 10, 6, NoBreak());
  auto old = OpenScreen();
  DrawBall(*old, 200, 200, 10, 6, NoBreak());
  auto other = OpenScreen();
  DrawBall(*other, 212, 200, 10, 2, NoBreak());
  PixelSet expected = PixelsSet(*moved);
  const PixelSet oldPixels = PixelsSet(*old);
  for (const auto& pixel : PixelsSet(*other)) {
    if (!oldPixels.count(pixel)) expected.insert(pixel);  // the other face, with gaps
  }
  EXPECT_EQ(PixelsSet(*screen), expected);
  EXPECT_NE(crossing, expected);
}

}  // namespace
}  // namespace veldrim::render
