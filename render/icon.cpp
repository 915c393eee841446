#include "render/icon.h"

#include <algorithm>
#include <memory>

#include "machine/palette.h"
#include "machine/screen.h"
#include "render/face.h"

namespace veldrim::render {

namespace {

constexpr int kFaceColour = 14;  // yellow
constexpr int kDiscColour = 0;   // the screen's black

// How much of pixel (x, y) the disc of `radius` around the icon's centre covers, in 16ths.
int DiscCoverage(int x, int y, int size, double radius) {
  const double centre = size / 2.0;
  int covered = 0;
  for (int sy = 0; sy < 4; ++sy) {
    for (int sx = 0; sx < 4; ++sx) {
      const double dx = x + (sx + 0.5) / 4 - centre;
      const double dy = y + (sy + 0.5) / 4 - centre;
      if (dx * dx + dy * dy <= radius * radius) ++covered;
    }
  }
  return covered;
}

}  // namespace

std::vector<std::uint8_t> DrawIcon(int size) {
  size = std::clamp(size, 16, 512);
  auto screen = std::make_unique<machine::Screen>();
  screen->SetOpen(true);
  const runtime::RequestWord none{0};
  const runtime::BreakCheck check(
      none, [](void*) {}, nullptr);
  const auto centre = static_cast<Single>(size / 2);
  DrawBall(*screen, centre, centre, static_cast<Single>(size * 0.36), kFaceColour, check);

  // The face's one-pixel lines are widened. A pixel counts as on the face when a face pixel lies
  // within this radius of it.
  const int thickness = std::max(1, size / 40);
  const auto onFace = [&](int x, int y) {
    for (int dy = -thickness; dy <= thickness; ++dy) {
      for (int dx = -thickness; dx <= thickness; ++dx) {
        if (dx * dx + dy * dy > thickness * thickness) continue;
        const int px = x + dx;
        const int py = y + dy;
        if (px >= 0 && py >= 0 && px < std::min(size, machine::kScreenWidth) &&
            py < std::min(size, machine::kScreenHeight) && screen->Get(px, py) == kFaceColour) {
          return true;
        }
      }
    }
    return false;
  };

  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
  const double discRadius = size / 2.0 - 0.5;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int coverage = DiscCoverage(x, y, size, discRadius);
      if (coverage == 0) continue;
      const machine::PaletteEntry& entry =
          machine::kEightBitPalette[onFace(x, y) ? kFaceColour : kDiscColour];
      std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      pixel[0] = entry.red;
      pixel[1] = entry.green;
      pixel[2] = entry.blue;
      pixel[3] = static_cast<std::uint8_t>(coverage * 255 / 16);
    }
  }
  return rgba;
}

}  // namespace veldrim::render
