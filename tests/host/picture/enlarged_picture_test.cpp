#include "host/picture/enlarged_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace veldrim::host {
namespace {

using machine::kScreenHeight;
using machine::kScreenWidth;

constexpr std::array<std::uint32_t, 16> kColours = [] {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0x00102030u * (i + 1) ^ 0xFFu * i;
  return colours;
}();

machine::Picture Pattern(int seed) {
  machine::Picture picture{};
  for (std::size_t i = 0; i < picture.size(); ++i) {
    picture[i] = static_cast<std::uint8_t>((i * 7 + i / kScreenWidth * 3 + seed) % 16);
  }
  return picture;
}

// A drawing area with the target somewhere inside it.
struct Area {
  int width, height;
  std::vector<std::uint32_t> pixels;
  Area(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
  PixelView View() { return PixelView{pixels.data(), width, height, width}; }
};

// After a whole frame, the changed areas of the next leave the same pixels as the next frame drawn
// whole into a fresh picture: the enlargement kept between frames is up to date, and each area
// reaches every target pixel that it changes. The rectangles given lie within the target.
TEST(EnlargedPicture, ChangedAreasAsWhole) {
  const machine::ScreenArea all{0, 0, kScreenWidth, kScreenHeight};
  const std::vector<machine::ScreenArea> changed{{0, 0, 8, 8}, {100, 37, 41, 19}, {632, 472, 8, 8}};
  // Exact at 1 and 2 with bars around it; smoothed up, and down below the screen's size.
  const struct {
    Placement placement;
    int width, height;
  } cases[] = {{{1, {5, 3, 640, 480}}, 650, 490},
               {{2, {0, 10, 1280, 960}}, 1280, 980},
               {{1, {7, 0, 853, 640}}, 867, 640},
               {{1, {0, 0, 321, 241}}, 330, 250}};
  machine::Picture next = Pattern(1);
  for (const machine::ScreenArea& area : changed) {
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x) next[y * kScreenWidth + x] ^= 5;
    }
  }
  for (const auto& c : cases) {
    const Rect& target = c.placement.target;
    Area updated(c.width, c.height);
    EnlargedPicture picture;
    ASSERT_TRUE(picture.Place(c.placement, target.x, target.y));
    picture.Draw(updated.View(), all, Pattern(1), kColours);
    for (const machine::ScreenArea& area : changed) {
      const Rect drawn = picture.Draw(updated.View(), area, next, kColours);
      EXPECT_GE(drawn.x, target.x);
      EXPECT_GE(drawn.y, target.y);
      EXPECT_LE(drawn.x + drawn.width, target.x + target.width);
      EXPECT_LE(drawn.y + drawn.height, target.y + target.height);
    }
    Area fresh(c.width, c.height);
    EnlargedPicture other;
    ASSERT_TRUE(other.Place(c.placement, target.x, target.y));
    EXPECT_EQ(other.Draw(fresh.View(), all, next, kColours), target);
    EXPECT_EQ(updated.pixels, fresh.pixels) << "target " << target.width << "x" << target.height;
  }
}

}  // namespace
}  // namespace veldrim::host
