/*
 * Checks the font's bitmaps through FontRow, which gives one row of a character as a byte. GlyphOf
 * gathers the rows into an array that can be compared and put in a set, and HasInk looks for set
 * bits in a range of rows. The tests cover blank and distinct glyphs, input out of range, bit
 * order and letter placement.
 */
#include "machine/font.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string_view>

namespace veldrim::machine {
namespace {

using Glyph = std::array<std::uint8_t, kFontHeight>;

Glyph GlyphOf(unsigned char character) {
  Glyph glyph{};
  for (int row = 0; row < kFontHeight; ++row) glyph[row] = FontRow(character, row);
  return glyph;
}

// The range is half open: endRow itself is not read, and an empty range has no ink.
bool HasInk(const Glyph& glyph, int firstRow = 0, int endRow = kFontHeight) {
  for (int row = firstRow; row < endRow; ++row) {
    if (glyph[row] != 0) return true;
  }
  return false;
}

TEST(FontTest, SpaceIsBlankAndEveryOtherPrintableHasInk) {
  EXPECT_FALSE(HasInk(GlyphOf(' ')));
  for (int code = '!'; code <= '~'; ++code) {
    EXPECT_TRUE(HasInk(GlyphOf(static_cast<unsigned char>(code)))) << "code " << code;
  }
}

TEST(FontTest, PrintableGlyphsArePairwiseDistinct) {
  std::set<Glyph> seen;
  for (int code = ' '; code <= '~'; ++code) {
    EXPECT_TRUE(seen.insert(GlyphOf(static_cast<unsigned char>(code))).second)
        << "code " << code << " repeats an earlier glyph";
  }
}

TEST(FontTest, CodesAndRowsOutsideTheFontAreBlank) {
  // 31 and 127 lie just outside the printable range, next to the space and the tilde.
  for (int code : {0, 1, 31, 127, 128, 200, 255}) {
    EXPECT_FALSE(HasInk(GlyphOf(static_cast<unsigned char>(code)))) << "code " << code;
  }
  for (int row : {-100, -1, kFontHeight, kFontHeight + 1}) {
    EXPECT_EQ(FontRow('#', row), 0) << "row " << row;
  }
}

// Catches a mirrored bit order: '/' must reach further right at its top than at its bottom.
TEST(FontTest, LeftmostPixelIsTheMostSignificantBit) {
  const Glyph slash = GlyphOf('/');
  const Glyph backslash = GlyphOf('\\');
  int top = 0;
  while (slash[top] == 0) ++top;
  // Both scans stop at the first ink they meet, so they need a glyph that has some.
  int bottom = kFontHeight - 1;
  while (slash[bottom] == 0) --bottom;
  ASSERT_LT(top, bottom);
  // With the leftmost pixel in the highest bit, ink further right makes a smaller number: 0x02 is
  // less than 0x80.
  EXPECT_LT(slash[top], slash[bottom]);
  EXPECT_GT(backslash[top], backslash[bottom]);
}

// Text relies on a shared baseline (last ink row 12) and a clear right column between cells.
TEST(FontTest, LettersAndDigitsSitOnTheBaselineAndLeaveTheRightColumnClear) {
  constexpr int kBelowBaseline = 13;
  // Q counts here because its tail goes below the baseline, unlike the other capitals.
  constexpr std::string_view kDescending = "gjpqyQ";
  constexpr std::string_view kLettersAndDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (char c : kLettersAndDigits) {
    const Glyph glyph = GlyphOf(static_cast<unsigned char>(c));
    EXPECT_TRUE(glyph[kBelowBaseline - 1] != 0) << c << " does not reach the baseline";
    EXPECT_EQ(HasInk(glyph, kBelowBaseline), kDescending.find(c) != std::string_view::npos)
        << c << " descends wrongly";
    for (int row = 0; row < kFontHeight; ++row) {
      EXPECT_EQ(glyph[row] & 1, 0) << c << " inks the spacing column in row " << row;
    }
  }
}

}  // namespace
}  // namespace veldrim::machine
