/*
 * Gives a test an open screen to draw on and reduces the result to a set of (x, y) positions, so
 * drawings can be compared by place, whatever colours or drawing order they used.
 */
#pragma once

#include <memory>
#include <set>
#include <utility>

#include "machine/screen.h"

namespace veldrim::testing {

using PixelSet = std::set<std::pair<int, int>>;

inline std::unique_ptr<machine::Screen> OpenScreen() {
  auto screen = std::make_unique<machine::Screen>();
  screen->SetOpen(true);
  return screen;
}

// Every pixel that does not hold `background`.
inline PixelSet PixelsSet(const machine::Screen& screen, std::uint8_t background = 0) {
  PixelSet pixels;
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    for (int x = 0; x < machine::kScreenWidth; ++x) {
      if (screen.Get(x, y) != background) pixels.insert({x, y});
    }
  }
  return pixels;
}

}  // namespace veldrim::testing
