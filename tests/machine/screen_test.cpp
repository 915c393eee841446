#include "machine/screen.h"

#include <gtest/gtest.h>

#include <memory>

namespace veldrim::machine {
namespace {

TEST(Screen, PublishesTheTilesWrittenAndTakesThemOnce) {
  auto screen = std::make_unique<Screen>();
  EXPECT_EQ(screen->TakeChangedTiles(), TileSet{});

  screen->Set(33, 17, 5);  // tile column 1, tile row 1
  EXPECT_EQ(screen->TakeChangedTiles(), TileSet{}) << "not published yet";
  screen->MarkChanged();
  TileSet one{};
  one[1] = 1u << 1;
  EXPECT_EQ(screen->TakeChangedTiles(), one);
  EXPECT_EQ(screen->TakeChangedTiles(), TileSet{}) << "taken once";

  // A box reaching past the edges names only the tiles on the screen.
  screen->PixelsWithin(-10, 470, 50, 30);
  screen->FillRows(32, 16, 0);
  screen->MarkChanged();
  TileSet expected{};
  expected[29] = 0b11;  // columns 0 and 1 of the last tile row
  expected[2] = kWholeTileRow;
  // One publication names the box around all the writes since the last.
  const TileSet taken = screen->TakeChangedTiles();
  for (int row : {2, 29}) EXPECT_EQ(taken[row] & expected[row], expected[row]) << row;
  EXPECT_EQ(taken[0], 0u);

  screen->Pixels();
  screen->MarkChanged();
  TileSet whole{};
  whole.fill(kWholeTileRow);
  EXPECT_EQ(screen->TakeChangedTiles(), whole);
}

}  // namespace
}  // namespace veldrim::machine
