/*
 * Gives render tests an open screen and reduces its picture to a set of coordinates, so that two
 * drawings compare with one equality.
 */
#pragma once

#include <memory>
#include <set>
#include <utility>

#include "platform/screen.h"

namespace veldrim::render::testing {

using PixelSet = std::set<std::pair<int, int>>;

inline std::unique_ptr<platform::Screen> OpenScreen() {
  auto screen = std::make_unique<platform::Screen>();
  screen->SetOpen(true);
  return screen;
}

// Every pixel that does not hold `background`.
inline PixelSet PixelsSet(const platform::Screen& screen, std::uint8_t background = 0) {
  // Colours are dropped: drawings that differ only in non-background colours give equal sets.
  PixelSet pixels;
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      if (screen.Get(x, y) != background) pixels.insert({x, y});
    }
  }
  return pixels;
}

}  // namespace veldrim::render::testing
