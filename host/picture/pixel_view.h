#pragma once
// A drawing area of 32-bit pixels in memory that the picture's code writes or reads.

#include <cstdint>

namespace veldrim::host {

struct PixelView {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;  // pixels from one row to the next
};

}  // namespace veldrim::host
