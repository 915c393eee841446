/*
 * Finds which pixels of the screen differ from the copy last shown, brings that copy up to date
 * and leaves rectangles covering the differences in areas_. For each tile row it first compares
 * the named tiles one pixel row at a time, noting the changed columns per tile, then turns runs of
 * changed tiles into areas. The copy in shown_ carries over between calls, so each call compares
 * against what the previous one left.
 */
#include "machine/changed_areas.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace veldrim::machine {

void ChangedAreaCollector::Collect(Screen& screen, bool whole) {
  areas_.clear();
  TileSet named = screen.TakeChangedTiles();
  // Every tile is named and the comparisons below are skipped, so all the pixels are copied and
  // reported even where they match.
  if (whole) named.fill(kWholeTileRow);
  std::array<std::uint8_t, kScreenWidth> line{};
  for (int tileRow = 0; tileRow < kTileRows; ++tileRow) {
    const std::uint32_t tiles = named[static_cast<std::size_t>(tileRow)];
    if (tiles == 0) continue;
    // Which named tiles have pixels that differ from those shown, and in which rows and columns.
    std::uint32_t changed = 0;
    std::array<int, kTileColumns> firstX{};
    std::array<int, kTileColumns> endX{};
    // The rows are tracked for the whole tile row, not per tile, so two separate areas in it share
    // the same top and height.
    int firstY = kScreenHeight;
    int lastY = -1;
    for (int y = tileRow * kTileHeight; y < (tileRow + 1) * kTileHeight; ++y) {
      std::uint8_t* shownRow = shown_->data() + static_cast<std::size_t>(y) * kScreenWidth;
      bool rowChanged = false;
      for (int tile = 0; tile < kTileColumns;) {
        if ((tiles >> tile & 1u) == 0) {
          ++tile;
          continue;
        }
        // A run of named tiles is read in one go, and is usually found unchanged by one comparison.
        const int runFirst = tile;
        while (tile < kTileColumns && (tiles >> tile & 1u) != 0) ++tile;
        const int runLeft = runFirst * kTileWidth;
        const int runRight = tile * kTileWidth;
        for (int x = runLeft; x < runRight; ++x) {
          line[static_cast<std::size_t>(x)] = screen.Get(x, y);
        }
        readPixels_ += runRight - runLeft;
        if (!whole && std::memcmp(line.data() + runLeft, shownRow + runLeft,
                                  static_cast<std::size_t>(runRight - runLeft)) == 0) {
          continue;
        }
        for (int left = runLeft; left < runRight; left += kTileWidth) {
          const std::uint8_t* now = line.data() + left;
          std::uint8_t* shown = shownRow + left;
          int from = 0;
          int to = kTileWidth;
          if (!whole) {
            // The trimming loops after this need no bounds check, as a difference is known to
            // exist. If pixels 3 to 5 differ, from becomes 3 and to becomes 6.
            if (std::memcmp(now, shown, kTileWidth) == 0) continue;
            while (now[from] == shown[from]) ++from;
            while (now[to - 1] == shown[to - 1]) --to;
          }
          std::memcpy(shown + from, now + from, static_cast<std::size_t>(to - from));
          const int column = left / kTileWidth;
          const auto at = static_cast<std::size_t>(column);
          if ((changed >> column & 1u) == 0) {
            changed |= std::uint32_t{1} << column;
            firstX[at] = left + from;
            endX[at] = left + to;
          } else {
            firstX[at] = std::min(firstX[at], left + from);
            endX[at] = std::max(endX[at], left + to);
          }
          rowChanged = true;
        }
      }
      if (rowChanged) {
        firstY = std::min(firstY, y);
        lastY = y;
      }
    }
    // Make an area of each run of changed tiles, over the rows and columns that changed in it.
    for (int tile = 0; tile < kTileColumns;) {
      if ((changed >> tile & 1u) == 0) {
        ++tile;
        continue;
      }
      const int x = firstX[static_cast<std::size_t>(tile)];
      int end = endX[static_cast<std::size_t>(tile)];
      while (++tile < kTileColumns && (changed >> tile & 1u) != 0) {
        // The area runs from the first tile's left edge to the last tile's right one, with
        // unchanged pixels between them included.
        end = endX[static_cast<std::size_t>(tile)];
      }
      const ScreenArea area{x, firstY, end - x, lastY - firstY + 1};
      sentPixels_ += area.width * area.height;
      // Join the area to the one just above it when they line up.
      auto above = std::find_if(areas_.begin(), areas_.end(), [&](const ScreenArea& other) {
        return other.x == area.x && other.width == area.width && other.y + other.height == area.y;
      });
      if (above != areas_.end()) {
        // An area with y 10 and height 6 meets one at y 16 and height 4, and grows to height 10.
        above->height += area.height;
      } else {
        areas_.push_back(area);
      }
    }
  }
}

}  // namespace veldrim::machine
