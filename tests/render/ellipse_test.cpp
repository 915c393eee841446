/*
 * Checks which pixels an ellipse sets, by drawing it on a fresh 640 by 480 screen and comparing
 * the set of coordinates. Figure does this for most tests; expected sets come from tables or from
 * another figure moved or turned. The last test looks at the errors instead.
 */
#include "render/ellipse.h"

#include <gtest/gtest.h>

#include "tests/support/screen_util.h"

namespace veldrim::render {
namespace {

using testing::OpenScreen;
using testing::PixelSet;
using testing::PixelsSet;

PixelSet Figure(float x, float y, float radius, std::optional<float> aspect = std::nullopt) {
  auto screen = OpenScreen();
  DrawEllipse(*screen, x, y, radius, 9, aspect);
  return PixelsSet(*screen);
}

TEST(DrawEllipse, CirclePixelCounts) {
  const std::size_t expected[] = {1, 4, 12, 16, 24, 28, 32, 40, 44};
  for (int r = 0; r <= 8; ++r) {
    EXPECT_EQ(Figure(100, 100, float(r)).size(), expected[r]) << "radius " << r;
  }
  EXPECT_EQ(Figure(100, 100, 0), (PixelSet{{100, 100}}));
  EXPECT_EQ(Figure(100, 100, 1), (PixelSet{{99, 100}, {101, 100}, {100, 99}, {100, 101}}));
}

TEST(DrawEllipse, RoundingTiesGoToEven) {
  // 100.5 goes to 100 but 101.5 to 102, and 50.5 to 50; rounding halves upwards would give 101 and
  // 51.
  EXPECT_EQ(Figure(100.5f, 50, 0), (PixelSet{{100, 50}}));
  EXPECT_EQ(Figure(101.5f, 50.5f, 0), (PixelSet{{102, 50}}));
  EXPECT_EQ(Figure(100, 100, 2.5f).size(), 12u);  // radius 2
  EXPECT_EQ(Figure(100, 100, 3.5f).size(), 24u);  // radius 4
}

// The mouth's flattening (0.1 gives 26/256): rows -1, 0 and +1 as column ranges.
TEST(DrawEllipse, MouthTable) {
  // Above radius 4 the ellipse is three rows high: 5 * 26/256 is 0.51 and rounds to 1, while 4 *
  // 26/256 is 0.41 and rounds to 0, which leaves a plain line. Row 0 then holds only the two ends,
  // since the outline is not filled.
  struct Row {
    int radius;
    int sideReach;                            // rows -1 and +1 run from -sideReach to +sideReach
    std::vector<std::pair<int, int>> centre;  // row 0 as ranges of column offsets
  } const rows[] = {
      {5, 2, {{-5, -3}, {3, 5}}},       {6, 3, {{-6, -4}, {4, 6}}},
      {7, 5, {{-7, -6}, {6, 7}}},       {8, 6, {{-8, -7}, {7, 8}}},
      {9, 7, {{-9, -8}, {8, 9}}},       {10, 9, {{-10, -9}, {9, 10}}},
      {11, 10, {{-11, -10}, {10, 11}}}, {12, 11, {{-12, -11}, {11, 12}}},
  };
  for (int r = 0; r <= 4; ++r) {
    PixelSet line;
    for (int dx = -r; dx <= r; ++dx) line.insert({200 + dx, 100});
    EXPECT_EQ(Figure(200, 100, float(r), 0.1f), line) << "mouth radius " << r;
  }
  for (const Row& row : rows) {
    PixelSet expected;
    for (int dx = -row.sideReach; dx <= row.sideReach; ++dx) {
      expected.insert({200 + dx, 99});
      expected.insert({200 + dx, 101});
    }
    for (const auto& [from, to] : row.centre) {
      for (int dx = from; dx <= to; ++dx) expected.insert({200 + dx, 100});
    }
    EXPECT_EQ(Figure(200, 100, float(row.radius), 0.1f), expected) << "mouth radius " << row.radius;
  }
}

TEST(DrawEllipse, AspectAboveOneFlattensHorizontally) {
  // The same figure turned a quarter: offsets exchanged.
  PixelSet turned;
  // Swaps the two offsets, so (192, 100) becomes (200, 92). An aspect of 10 is the reciprocal of
  // 0.1.
  for (const auto& [x, y] : Figure(200, 100, 8, 0.1f))
    turned.insert({200 + (y - 100), 100 + (x - 200)});
  EXPECT_EQ(Figure(200, 100, 8, 10.0f), turned);
}

TEST(DrawEllipse, OffScreenPixelsAreSkippedAndNothingWraps) {
  const struct {
    float x, y;
  } places[] = {{3, 240}, {636, 240}, {320, 2}, {320, 478}, {0, 0}, {639, 479}};
  // Drawn where it fits entirely, then shifted and clipped by hand. At x = 3 the leftmost pixel
  // falls on column -7 and must vanish, not turn up at the far end of a neighbouring row.
  const PixelSet whole = Figure(320, 240, 10);
  for (const auto& place : places) {
    PixelSet expected;
    for (const auto& [x, y] : whole) {
      const int px = x - 320 + static_cast<int>(place.x);
      const int py = y - 240 + static_cast<int>(place.y);
      if (px >= 0 && px < 640 && py >= 0 && py < 480) expected.insert({px, py});
    }
    EXPECT_EQ(Figure(place.x, place.y, 10), expected) << place.x << "," << place.y;
  }
  EXPECT_TRUE(Figure(-100, 240, 10).empty());
  // A centre far beyond the range of int must also draw nothing, without an error.
  EXPECT_TRUE(Figure(3.0e30f, 240, 10).empty());
}

TEST(DrawEllipse, RefusesBadRadiiAndAClosedScreen) {
  auto screen = OpenScreen();
  auto messageOf = [&](float radius) -> std::string {
    try {
      DrawEllipse(*screen, 100, 100, radius, 1);
    } catch (const runtime::RuntimeError& error) {
      return error.message();
    }
    return "(no error)";
  };
  EXPECT_EQ(messageOf(-1), runtime::kIllegalFunctionCall);
  // Negative zero is refused although 0 draws a single pixel, so the sign itself counts; a plain
  // comparison with 0 cannot tell the two apart.
  EXPECT_EQ(messageOf(-0.0f), runtime::kIllegalFunctionCall);
  EXPECT_EQ(messageOf(32767.5f), runtime::kOverflow);  // rounds to 32768
  EXPECT_EQ(messageOf(32767.0f), "(no error)");
  // Radius 5 is legal on an open screen, so this error comes from the closed screen alone.
  screen->SetOpen(false);
  EXPECT_EQ(messageOf(5), runtime::kIllegalFunctionCall);
}

}  // namespace
}  // namespace veldrim::render
