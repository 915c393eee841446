/*
 * Fills, scrolls and copies pixels as flat index ranges without touching the version counter, so
 * the caller must still call MarkChanged.
 */
#include "platform/screen.h"

namespace veldrim::platform {

void Screen::Fill(std::uint8_t colour) {
  FillRows(0, kScreenHeight, colour);
}

void Screen::FillRows(int firstRow, int rowCount, std::uint8_t colour) {
  const std::size_t begin = Index(0, firstRow);
  const std::size_t end = Index(0, firstRow + rowCount);
  for (std::size_t i = begin; i < end; ++i) pixels_[i].store(colour, std::memory_order_relaxed);
}

void Screen::ScrollUp(int firstRow, int rowCount, int lines) {
  const std::size_t to = Index(0, firstRow);
  const std::size_t from = Index(0, firstRow + lines);
  const std::size_t end = Index(0, firstRow + rowCount);
  // Ascending order reads each pixel before it is overwritten. Scrolling 480 rows by 16 moves row
  // 16 to row 0 and leaves rows 464 to 479 as they were.
  for (std::size_t i = from; i < end; ++i) {
    pixels_[to + (i - from)].store(pixels_[i].load(std::memory_order_relaxed),
                                   std::memory_order_relaxed);
  }
}

void Screen::CopyTo(Picture& picture) const {
  for (std::size_t i = 0; i < kScreenPixels; ++i) {
    picture[i] = pixels_[i].load(std::memory_order_relaxed);
  }
}

}  // namespace veldrim::platform
