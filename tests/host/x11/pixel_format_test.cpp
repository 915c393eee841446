#include "host/x11/pixel_format.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace veldrim::host {
namespace {

// The visuals a server gives, each with a few palette levels (0x55 and 0xAA are the palette's 21
// and 42) and the pixel value they must take.
TEST(PixelFormat, EachVisualsLayout) {
  struct Case {
    const char* what;
    int depth;
    std::uint32_t red, green, blue;
    std::uint32_t rgb;
    std::uint32_t pixel;
  };
  const Case cases[] = {
      {"24 bits, red high", 24, 0xFF0000, 0xFF00, 0xFF, 0x55AAFF, 0x55AAFF},
      {"24 bits, blue high", 24, 0xFF, 0xFF00, 0xFF0000, 0x55AAFF, 0xFFAA55},
      {"16 bits, 5-6-5", 16, 0xF800, 0x7E0, 0x1F, 0xFFFFFF, 0xFFFF},
      {"16 bits, 5-6-5, the palette's levels", 16, 0xF800, 0x7E0, 0x1F, 0x55AA00,
       (0x55u >> 3) << 11 | (0xAAu >> 2) << 5},
      {"15 bits, 5-5-5", 15, 0x7C00, 0x3E0, 0x1F, 0xAA5555, (0xAAu >> 3) << 10 | 0xAu << 5 | 0xA},
      // Wider channels repeat the level's top bits, so that full stays full.
      {"30 bits, 10-10-10", 30, 0x3FF00000, 0xFFC00, 0x3FF, 0xFF00AA, 0x3FF00000 | 0x2AA},
      {"black", 16, 0xF800, 0x7E0, 0x1F, 0, 0},
      // A visual with alpha: the bits outside the colours are opaque, black included.
      {"32 bits with alpha", 32, 0xFF0000, 0xFF00, 0xFF, 0x55AAFF, 0xFF55AAFF},
      {"32 bits with alpha, black", 32, 0xFF0000, 0xFF00, 0xFF, 0, 0xFF000000},
  };
  for (const Case& c : cases) {
    const PixelFormat format(c.depth, c.red, c.green, c.blue);
    EXPECT_EQ(format.Map(c.rgb), c.pixel) << c.what;
    EXPECT_EQ(format.IsPlainRgb(), c.depth == 24 && c.red == 0xFF0000 && c.blue == 0xFF) << c.what;
  }
}

}  // namespace
}  // namespace veldrim::host
