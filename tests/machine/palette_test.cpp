/*
 * Compares the sixteen 8-bit palette colours with a table worked out by hand, then checks the
 * rounding of the conversion from 0..63 to 0..255 that EightBitLevel performs.
 */
#include "machine/palette.h"

#include <gtest/gtest.h>

namespace veldrim::machine {
namespace {

// The 8-bit palette against levels worked out by hand: 21, 42 and 63 of 63 are a third, two
// thirds and all of 255.
TEST(Palette, EightBitLevelsAreTheCardsLevelsScaledTo255) {
  constexpr int kThird = 85, kTwoThirds = 170, kAll = 255;
  // Bits 2, 1 and 0 of the index add two thirds of red, green and blue, and bit 3 adds a third to
  // each channel: 12 gives red 170 + 85 = 255, with green and blue at 85. Entry 6 breaks the
  // pattern, its green being one third.
  const int expected[16][3] = {{0, 0, 0},
                               {0, 0, kTwoThirds},
                               {0, kTwoThirds, 0},
                               {0, kTwoThirds, kTwoThirds},
                               {kTwoThirds, 0, 0},
                               {kTwoThirds, 0, kTwoThirds},
                               {kTwoThirds, kThird, 0},
                               {kTwoThirds, kTwoThirds, kTwoThirds},
                               {kThird, kThird, kThird},
                               {kThird, kThird, kAll},
                               {kThird, kAll, kThird},
                               {kThird, kAll, kAll},
                               {kAll, kThird, kThird},
                               {kAll, kThird, kAll},
                               {kAll, kAll, kThird},
                               {kAll, kAll, kAll}};
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(kEightBitPalette[i].red, expected[i][0]) << i;
    EXPECT_EQ(kEightBitPalette[i].green, expected[i][1]) << i;
    EXPECT_EQ(kEightBitPalette[i].blue, expected[i][2]) << i;
  }
}

TEST(Palette, EightBitLevelRoundsToNearest) {
  // 255/63 = 4.047...: 1 -> 4.05, 31 -> 125.48, 32 -> 129.52.
  EXPECT_EQ(EightBitLevel(0), 0);
  EXPECT_EQ(EightBitLevel(1), 4);
  EXPECT_EQ(EightBitLevel(31), 125);
  // The one value here that tells rounding from truncation, which would give 129.
  EXPECT_EQ(EightBitLevel(32), 130);
  EXPECT_EQ(EightBitLevel(63), 255);
}

}  // namespace
}  // namespace veldrim::machine
