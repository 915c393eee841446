/*
 * Checks drawn text against the machine's font, pixel by pixel. PixelsOf turns a live screen or a
 * stored picture into a reader of x and y, which RowShows passes on to CellShows for each
 * character, so both sources go through one comparison.
 */
#pragma once

#include <string_view>

#include "machine/font.h"
#include "machine/screen.h"

namespace veldrim::testing {

// Whether the text cell at row r, column c (from 1) shows `character` in `colour` on colour 0.
template <typename Pixels>
bool CellShows(const Pixels& pixelAt, int row, int column, char character, std::uint8_t colour) {
  for (int y = 0; y < machine::kFontHeight; ++y) {
    const std::uint8_t bits = machine::FontRow(static_cast<unsigned char>(character), y);
    for (int x = 0; x < machine::kFontWidth; ++x) {
      const std::uint8_t want = (bits & (0x80u >> x)) ? colour : 0;
      // Cells count from 1 but pixels from 0: column 3 starts at x = 2 * kFontWidth.
      if (pixelAt((column - 1) * machine::kFontWidth + x, (row - 1) * machine::kFontHeight + y) !=
          want)
        return false;
    }
  }
  return true;
}

template <typename Pixels>
bool RowShows(const Pixels& pixelAt, int row, std::string_view text, std::uint8_t colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!CellShows(pixelAt, row, static_cast<int>(i) + 1, text[i], colour)) return false;
  }
  return true;
}

inline auto PixelsOf(const machine::Screen& screen) {
  // The reader holds a reference, so the screen must outlive it.
  return [&screen](int x, int y) { return screen.Get(x, y); };
}
inline auto PixelsOf(const machine::Picture& picture) {
  return [&picture](int x, int y) {
    return picture[static_cast<std::size_t>(y) * machine::kScreenWidth +
                   static_cast<std::size_t>(x)];
  };
}

}  // namespace veldrim::testing
