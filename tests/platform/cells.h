/*
 * Compares screen pixels with the font's glyphs, cell by cell. PixelsOf gives a Screen and a
 * Picture the same (x, y) call, so one set of checks serves both.
 */
#pragma once

#include <string_view>

#include "platform/font.h"
#include "platform/screen.h"

namespace veldrim::platform::testing {

// Whether the text cell at row r, column c (from 1) shows `character` in `colour` on colour 0.
template <typename Pixels>
bool CellShows(const Pixels& pixelAt, int row, int column, char character, std::uint8_t colour) {
  for (int y = 0; y < kFontHeight; ++y) {
    // The cast keeps characters above 127 from becoming negative where char is signed.
    const std::uint8_t bits = FontRow(static_cast<unsigned char>(character), y);
    for (int x = 0; x < kFontWidth; ++x) {
      // The highest bit is the leftmost pixel. Unset bits must show 0, so leftovers behind a glyph
      // fail too.
      const std::uint8_t want = (bits & (0x80u >> x)) ? colour : 0;
      if (pixelAt((column - 1) * kFontWidth + x, (row - 1) * kFontHeight + y) != want) return false;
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

// The result refers to the screen, which has to outlive it.
inline auto PixelsOf(const Screen& screen) {
  return [&screen](int x, int y) { return screen.Get(x, y); };
}
inline auto PixelsOf(const Picture& picture) {
  return [&picture](int x, int y) {
    return picture[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
  };
}

}  // namespace veldrim::platform::testing
