/*
 * Checks which rectangles ChangedAreaCollector reports after pixels are written to a Screen.
 * Writes become visible to the collector once MarkChanged publishes them; Collect then compares
 * the screen with the copy it last showed, and its flag asks for the whole screen regardless. Each
 * table case starts from a collected blank screen, so its areas come from its own writes.
 */
#include "machine/changed_areas.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace veldrim::machine {

// Kept outside the unnamed namespace, where argument-dependent lookup finds it when GoogleTest
// prints a failed comparison.
std::ostream& operator<<(std::ostream& out, const ScreenArea& area) {
  return out << "{" << area.x << ", " << area.y << ", " << area.width << ", " << area.height << "}";
}

namespace {

struct Write {
  int x, y;
  std::uint8_t colour;
};

struct Case {
  const char* name;
  std::vector<Write> writes;  // after the display was given the blank screen
  bool whole;
  std::vector<ScreenArea> areas;
};

// An area hugs the differing pixels, not the tile: writes at (40, 2) and (45, 9) give x 40 to 45
// and y 2 to 9, hence {40, 2, 6, 8}. Pieces in neighbouring tile rows join when their x and width
// agree.
TEST(ChangedAreaCollector, SendsWhatDiffersFromWhatWasShownAsFewRectangles) {
  const Case cases[] = {
      {"nothing written", {}, false, {}},
      {"everything again", {}, true, {{0, 0, kScreenWidth, kScreenHeight}}},
      {"one pixel", {{100, 50, 3}}, false, {{100, 50, 1, 1}}},
      {"written back as it was", {{100, 50, 3}, {100, 50, 0}}, false, {}},
      {"two rows of one tile", {{40, 2, 1}, {45, 9, 1}}, false, {{40, 2, 6, 8}}},
      {"neighbouring tiles, one run", {{31, 5, 1}, {32, 5, 2}}, false, {{31, 5, 2, 1}}},
      {"tiles apart", {{5, 5, 1}, {200, 5, 1}}, false, {{5, 5, 1, 1}, {200, 5, 1, 1}}},
      {"a line over two tile rows, joined",
       {{10, 10, 4}, {10, 15, 4}, {10, 16, 4}, {10, 20, 4}},
       false,
       {{10, 10, 1, 11}}},
      {"tile rows that do not line up",
       {{10, 10, 4}, {12, 20, 4}},
       false,
       {{10, 10, 1, 1}, {12, 20, 1, 1}}},
      {"the last pixel", {{639, 479, 15}}, false, {{639, 479, 1, 1}}},
  };
  for (const Case& c : cases) {
    auto screen = std::make_unique<Screen>();
    ChangedAreaCollector collector;
    screen->MarkChanged();
    collector.Collect(*screen, true);  // the display starts from the blank screen
    for (const Write& write : c.writes) screen->Set(write.x, write.y, write.colour);
    screen->MarkChanged();
    collector.Collect(*screen, c.whole);
    EXPECT_EQ(collector.areas(), c.areas) << c.name;
    for (const Write& write : c.writes) {
      EXPECT_EQ(collector.shown()[static_cast<std::size_t>(write.y) * kScreenWidth +
                                  static_cast<std::size_t>(write.x)],
                screen->Get(write.x, write.y))
          << c.name;
    }
    // With no new writes, a second collection must find the shown copy up to date.
    collector.Collect(*screen, false);
    EXPECT_TRUE(collector.areas().empty()) << c.name << ": sent twice";
  }
}

TEST(ChangedAreaCollector, CountsThePixelsReadAndSent) {
  auto screen = std::make_unique<Screen>();
  ChangedAreaCollector collector;
  screen->Set(3, 3, 1);
  screen->MarkChanged();
  collector.Collect(*screen, false);
  // One named tile is read row by row; one pixel of it is sent.
  EXPECT_EQ(collector.readPixels(), kTileWidth * kTileHeight);
  EXPECT_EQ(collector.sentPixels(), 1);
}

}  // namespace
}  // namespace veldrim::machine
