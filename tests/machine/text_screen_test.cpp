/*
 * Checks how text lands on a pixel screen of 80 by 30 cells, through line printing and console
 * writing alike. Each test writes through a text screen bound to its own new pixel screen, then
 * compares cells there or reads back the cursor and the kept words. Cells count from 1 and pixels
 * from 0, at 8 by 16 pixels a cell.
 */
#include "machine/text_screen.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/cells.h"

namespace veldrim::machine {
namespace {

bool CellShows(const Screen& screen, int row, int column, char character, std::uint8_t colour) {
  return testing::CellShows(testing::PixelsOf(screen), row, column, character, colour);
}

struct Fixture {
  // Must stay declared before the text screen, whose initializer dereferences it.
  std::unique_ptr<Screen> screen = std::make_unique<Screen>();
  TextScreen text{*screen};
};

TEST(TextScreen, PrintLineDrawsWholeCellsAndEndsTheLine) {
  Fixture f;
  f.screen->Fill(9);
  f.text.PrintLine("Hi :)", 4);
  EXPECT_TRUE(CellShows(*f.screen, 1, 1, 'H', 4));
  EXPECT_TRUE(CellShows(*f.screen, 1, 5, ')', 4));
  EXPECT_TRUE(CellShows(*f.screen, 1, 3, ' ', 4));  // covers what was there
  EXPECT_EQ(f.screen->Get(40, 0), 9);               // the sixth cell is untouched
  EXPECT_EQ(f.text.row(), 2);
  EXPECT_EQ(f.text.column(), 1);
}

TEST(TextScreen, ALineThatDoesNotFitStartsOnAFreshRow) {
  Fixture f;
  f.text.Write("abc", 7);
  f.text.PrintLine(std::string(78, 'x'), 4);  // 3 + 78 > 80
  EXPECT_TRUE(CellShows(*f.screen, 1, 3, 'c', 7));
  EXPECT_TRUE(CellShows(*f.screen, 2, 1, 'x', 4));
  EXPECT_EQ(f.text.row(), 3);
  Fixture g;
  g.text.Write("abc", 7);
  // Filling column 80 must not end the row by itself, or the line end would leave the cursor on
  // row 3.
  g.text.PrintLine(std::string(77, 'y'), 4);  // fits exactly
  EXPECT_TRUE(CellShows(*g.screen, 1, 80, 'y', 4));
  EXPECT_EQ(g.text.row(), 2);
}

TEST(TextScreen, EndingRow29ScrollsTheWindowAndLeavesRow30) {
  Fixture f;
  f.screen->FillRows(29 * 16, 16, 5);  // row 30 lies outside the window
  // Only the 29th line end scrolls; that line has i = 28, and 28 % 26 = 2 gives 'C'.
  for (int i = 0; i < 29; ++i) f.text.PrintLine(std::string(1, char('A' + i % 26)), 4);
  EXPECT_EQ(f.text.row(), 29);
  EXPECT_TRUE(CellShows(*f.screen, 1, 1, 'B', 4));   // "A" scrolled away
  EXPECT_TRUE(CellShows(*f.screen, 28, 1, 'C', 4));  // the 29th line, one row up
  EXPECT_TRUE(CellShows(*f.screen, 29, 1, ' ', 0));  // the freed row is colour 0
  EXPECT_EQ(f.screen->Get(3, 29 * 16 + 3), 5);
}

TEST(TextScreen, ConsoleWriteBreaksLinesAndWrapsFullRows) {
  Fixture f;
  f.text.Write("\nab\nc", 7);
  EXPECT_TRUE(CellShows(*f.screen, 2, 2, 'b', 7));
  EXPECT_TRUE(CellShows(*f.screen, 3, 1, 'c', 7));
  // "c" already holds one of row 3's 80 cells, so 80 more must reach row 4.
  f.text.Write(std::string(80, 'z'), 7);
  EXPECT_TRUE(CellShows(*f.screen, 4, 1, 'z', 7));
}

TEST(TextScreen, KeepsItsWordsUntilTheModeSwitch) {
  Fixture f;
  f.text.PrintLine("Goodbye", 4);
  // PrintLine's line end is kept as a newline, while Write adds none of its own.
  f.text.Write("A>", 7);
  f.text.Write("\nB", 7);
  EXPECT_EQ(f.text.written(), "Goodbye\nA>\nB");
  f.text.Reset();
  EXPECT_EQ(f.text.written(), "");
  // A long console keeps its last words.
  for (int i = 0; i < 1000; ++i) f.text.Write("0123456789", 7);
  f.text.Write("END", 7);
  EXPECT_EQ(f.text.written().size(), TextScreen::kKeptWords);
  EXPECT_EQ(f.text.written().substr(f.text.written().size() - 5), "89END");
}

}  // namespace
}  // namespace veldrim::machine
