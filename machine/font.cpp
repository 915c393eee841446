/*
 * Glyph rows drawn with '#' and '.' become one byte each while compiling. The static_asserts check
 * the number and shape of the rows that BuildBitmaps reads. FontRow then looks a row up in the
 * flat table, which holds glyph after glyph in code order.
 */
#include "machine/font.h"

#include <array>
#include <cstddef>

namespace veldrim::machine {
namespace {

constexpr int kFirstCode = 32;
constexpr int kLastCode = 126;
constexpr std::size_t kGlyphCount = kLastCode - kFirstCode + 1;
constexpr std::size_t kRowCount = kGlyphCount * kFontHeight;

// Kept as pictures rather than hex so that glyphs can be reviewed and edited by eye.
constexpr const char* kGlyphRows[] = {
#include "machine/font_glyphs.inc"
};
static_assert(std::size(kGlyphRows) == kRowCount, "one 16-row picture per printable character");

// A short row fails at its terminator, before anything past it is read.
constexpr bool IsWellFormedRow(const char* row) {
  for (int i = 0; i < kFontWidth; ++i) {
    if (row[i] != '#' && row[i] != '.') return false;
  }
  return row[kFontWidth] == '\0';
}

constexpr bool AllRowsWellFormed() {
  for (const char* row : kGlyphRows) {
    if (!IsWellFormedRow(row)) return false;
  }
  return true;
}
static_assert(AllRowsWellFormed(), "every glyph row must be exactly 8 of '#' or '.'");

constexpr std::array<std::uint8_t, kRowCount> BuildBitmaps() {
  std::array<std::uint8_t, kRowCount> bitmaps{};
  for (std::size_t i = 0; i < kRowCount; ++i) {
    std::uint8_t bits = 0;
    for (int x = 0; x < kFontWidth; ++x) {
      // The leftmost pixel ends up in bit 7, so "#......#" gives 0x81.
      bits = static_cast<std::uint8_t>((bits << 1) | (kGlyphRows[i][x] == '#' ? 1 : 0));
    }
    bitmaps[i] = bits;
  }
  return bitmaps;
}

constexpr std::array<std::uint8_t, kRowCount> kBitmaps = BuildBitmaps();

}  // namespace

std::uint8_t FontRow(unsigned char character, int row) {
  if (character < kFirstCode || character > kLastCode || row < 0 || row >= kFontHeight) return 0;
  // Row 2 of 'A' (65) is entry (65 - 32) * 16 + 2 = 530.
  return kBitmaps[static_cast<std::size_t>(character - kFirstCode) * kFontHeight +
                  static_cast<std::size_t>(row)];
}

}  // namespace veldrim::machine
