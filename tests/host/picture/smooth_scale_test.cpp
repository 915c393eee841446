/*
 * Checks SmoothScale on pictures held in memory, drawn to targets larger and smaller than the
 * source. Two tests tie Draw to Reached: a picture drawn tile by tile must equal one drawn at
 * once, and a changed source pixel must show only inside the rectangle Reached names for it. The
 * last test checks that blending leaves a flat colour alone.
 */
#include "host/picture/smooth_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace veldrim::host {
namespace {

struct Image {
  int width, height;
  std::vector<std::uint32_t> pixels;
  // Pixels start at zero, so two destinations also compare equal wherever nothing was drawn.
  Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
  // The view points into pixels, so the image must outlive it.
  PixelView View() { return PixelView{pixels.data(), width, height, width}; }
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Image Noise(int width, int height) {
  Image image(width, height);
  // The fixed seed gives the same picture on each run.
  std::mt19937 random(7);
  for (std::uint32_t& pixel : image.pixels) pixel = static_cast<std::uint32_t>(random());
  return image;
}

// Target sizes up and down, and odd places in a larger destination.
const Rect kTargets[] = {{7, 3, 97, 73}, {0, 0, 128, 96}, {2, 1, 30, 22}, {0, 0, 1, 1}};

TEST(SmoothScale, InPiecesAsWhole) {
  Image source = Noise(64, 48);
  for (const Rect& target : kTargets) {
    const SmoothScale scale(source.width, source.height, target);
    Image whole(140, 110);
    scale.Draw(source.View(), whole.View(), target);
    Image pieces(140, 110);
    for (int y = 0; y < source.height; y += 16) {
      for (int x = 0; x < source.width; x += 16) {
        // Draw still gets the full source, so pixels near a tile's edge can blend with the
        // neighbouring tile. A gap between the reached rectangles would leave zeros in pieces.
        scale.Draw(source.View(), pieces.View(), scale.Reached(Rect{x, y, 16, 16}));
      }
    }
    EXPECT_EQ(pieces.pixels, whole.pixels) << target.width << "x" << target.height;
  }
}

TEST(SmoothScale, AChangeReachesOnlyWhatReachedSays) {
  Image source = Noise(64, 48);
  for (const Rect& target : kTargets) {
    const SmoothScale scale(source.width, source.height, target);
    Image before(140, 110);
    scale.Draw(source.View(), before.View(), target);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {31, 20}, {63, 47}}) {
      Image changed = source;
      // Flips the top bit of each byte, which moves every channel by 128, so that even a small
      // weight can show.
      changed.At(x, y) ^= 0x80808080u;
      Image after(140, 110);
      scale.Draw(changed.View(), after.View(), target);
      const Rect reached = scale.Reached(Rect{x, y, 1, 1});
      for (int ty = 0; ty < after.height; ++ty) {
        for (int tx = 0; tx < after.width; ++tx) {
          // Reached may name more than really changes, so an unchanged pixel inside it is no
          // failure.
          if (after.At(tx, ty) == before.At(tx, ty)) continue;
          EXPECT_TRUE(tx >= reached.x && tx < reached.x + reached.width && ty >= reached.y &&
                      ty < reached.y + reached.height)
              << "source " << x << "," << y << " changed target " << tx << "," << ty;
        }
      }
    }
  }
}

// The sides grow by 3.3 and 1.7, so the weights are fractions; if they did not add up to a whole,
// a channel could come out off by one.
TEST(SmoothScale, OneColourStaysExactlyThatColour) {
  Image source(10, 10);
  for (std::uint32_t& pixel : source.pixels) pixel = 0xFF55AA01u;
  const Rect target{0, 0, 33, 17};
  Image destination(33, 17);
  SmoothScale(10, 10, target).Draw(source.View(), destination.View(), target);
  for (const std::uint32_t pixel : destination.pixels) ASSERT_EQ(pixel, 0xFF55AA01u);
}

}  // namespace
}  // namespace veldrim::host
