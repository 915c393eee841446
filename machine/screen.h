#pragma once
// The 640x480 screen of 16 colours, with one colour number per pixel.
// The program's thread writes it, and a presenting thread may read it at any time. So the pixels
// are relaxed atomics, which are plain byte moves on the machines we build for, and a version
// counter tells the presenter that something changed. Each publication also names the tiles
// written since the last one, so that a presenter reads only those.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace veldrim::machine {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr std::size_t kScreenPixels = std::size_t{kScreenWidth} * kScreenHeight;

using Picture = std::array<std::uint8_t, kScreenPixels>;

// Changes are named by tiles of the screen. A tile is small beside a ball, and large enough that
// naming tiles costs little.
inline constexpr int kTileWidth = 32;
inline constexpr int kTileHeight = 16;
inline constexpr int kTileColumns = kScreenWidth / kTileWidth;
inline constexpr int kTileRows = kScreenHeight / kTileHeight;
static_assert(kScreenWidth % kTileWidth == 0 && kScreenHeight % kTileHeight == 0);
static_assert(kTileColumns <= 32, "a tile row is a 32-bit mask");
// A set of tiles. Bit c of entry r stands for the tile in column c of tile row r.
using TileSet = std::array<std::uint32_t, kTileRows>;
inline constexpr std::uint32_t kWholeTileRow = (std::uint32_t{1} << kTileColumns) - 1;

class Screen {
 public:
  // Sets one pixel. Only the program's thread writes.
  void Set(int x, int y, std::uint8_t colour) {
    pixels_[Index(x, y)].store(colour, std::memory_order_relaxed);
    Touch(x, y, 1, 1);
  }
  // Gives the pixels in rows of kScreenWidth, for drawing code that computes its own indices.
  // Writes through it may go anywhere, so the next MarkChanged names the whole screen.
  std::atomic<std::uint8_t>* Pixels() { return PixelsWithin(0, 0, kScreenWidth, kScreenHeight); }
  // Gives the same pixels, for writes that stay within the rectangle at (left, top). The rectangle
  // may reach past the screen's edges. Only the tiles it covers are named at the next MarkChanged.
  std::atomic<std::uint8_t>* PixelsWithin(int left, int top, int width, int height) {
    Touch(left, top, width, height);
    return pixels_.data();
  }
  void Fill(std::uint8_t colour);
  void FillRows(int firstRow, int rowCount, std::uint8_t colour);
  // Moves pixel rows [firstRow + lines, firstRow + rowCount) up by `lines` rows.
  void ScrollUp(int firstRow, int rowCount, int lines);
  // Publishes what was written since the last call.
  void MarkChanged();
  // Whether writes are named for a presenter. It is on unless the machine has no presenter, and it
  // is set before the program's thread starts. When it is off, naming costs nothing, and Version
  // and TakeChangedTiles stand still. A recording needs neither, because it copies the whole
  // screen.
  void SetChangeTracking(bool on) { tracking_ = on; }
  bool TracksChanges() const { return tracking_; }

  std::uint8_t Get(int x, int y) const {
    return pixels_[Index(x, y)].load(std::memory_order_relaxed);
  }
  void CopyTo(Picture& picture) const;
  std::uint32_t Version() const { return version_.load(std::memory_order_acquire); }
  // Takes the tiles published as changed since the last call, for the one presenter. Pixels
  // written to them before their publication are visible once this returns. Tiles written
  // meanwhile come again with the next call, so a presenter that reads the tiles it is given misses
  // no write.
  TileSet TakeChangedTiles();

  // Whether the 640x480 mode is on, so that drawing is allowed.
  bool IsOpen() const { return open_.load(std::memory_order_relaxed); }
  void SetOpen(bool open) { open_.store(open, std::memory_order_relaxed); }

 private:
  static std::size_t Index(int x, int y) {
    return static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x);
  }
  // Widens the box written since the last publication. Only the writer uses the box, so it needs
  // no atomics.
  void Touch(int left, int top, int width, int height) {
    if (!tracking_ || width <= 0 || height <= 0) return;
    if (left < touchedLeft_) touchedLeft_ = left;
    if (top < touchedTop_) touchedTop_ = top;
    if (left + width > touchedRight_) touchedRight_ = left + width;
    if (top + height > touchedBottom_) touchedBottom_ = top + height;
  }

  std::array<std::atomic<std::uint8_t>, kScreenPixels> pixels_{};
  std::atomic<std::uint32_t> version_{0};
  std::array<std::atomic<std::uint32_t>, kTileRows> changedTiles_{};
  std::atomic<bool> wholeChanged_{false};
  // The box written since the last publication, empty while nothing is touched.
  int touchedLeft_ = kScreenWidth;
  int touchedTop_ = kScreenHeight;
  int touchedRight_ = 0;
  int touchedBottom_ = 0;
  bool tracking_ = true;
  std::atomic<bool> open_{false};
};

inline void Screen::MarkChanged() {
  if (!tracking_) return;
  const int left = touchedLeft_ < 0 ? 0 : touchedLeft_;
  const int top = touchedTop_ < 0 ? 0 : touchedTop_;
  const int right = touchedRight_ < kScreenWidth ? touchedRight_ : kScreenWidth;
  const int bottom = touchedBottom_ < kScreenHeight ? touchedBottom_ : kScreenHeight;
  if (left == 0 && top == 0 && right == kScreenWidth && bottom == kScreenHeight) {
    // A writer that names no box touches the whole screen. That box is the commonest, so it
    // takes one store.
    wholeChanged_.store(true, std::memory_order_release);
  } else if (left < right && top < bottom) {
    const int firstColumn = left / kTileWidth;
    const int endColumn = (right - 1) / kTileWidth + 1;
    const std::uint32_t columns =
        (endColumn == 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << endColumn) - 1) &
        ~((std::uint32_t{1} << firstColumn) - 1);
    for (int row = top / kTileHeight; row <= (bottom - 1) / kTileHeight; ++row) {
      // A release store after the pixels, so that whoever takes the tiles sees the pixels too.
      // With one writer, a plain load and store are enough, and they are cheaper than a locked or.
      // If the presenter takes the row in between, the store names the old tiles again. That costs
      // the presenter a look, but loses nothing.
      std::atomic<std::uint32_t>& word = changedTiles_[static_cast<std::size_t>(row)];
      word.store(word.load(std::memory_order_relaxed) | columns, std::memory_order_release);
    }
  }
  touchedLeft_ = kScreenWidth;
  touchedTop_ = kScreenHeight;
  touchedRight_ = 0;
  touchedBottom_ = 0;
  version_.store(version_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

inline TileSet Screen::TakeChangedTiles() {
  TileSet tiles{};
  if (wholeChanged_.load(std::memory_order_relaxed) &&
      wholeChanged_.exchange(false, std::memory_order_acquire)) {
    tiles.fill(kWholeTileRow);
  }
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    // Exchange only rows where some tiles are named, so that an idle presenter writes nothing that
    // the writer reads.
    if (changedTiles_[i].load(std::memory_order_relaxed) != 0) {
      tiles[i] |= changedTiles_[i].exchange(0, std::memory_order_acquire);
    }
  }
  return tiles;
}

inline void Screen::Fill(std::uint8_t colour) {
  FillRows(0, kScreenHeight, colour);
}

inline void Screen::FillRows(int firstRow, int rowCount, std::uint8_t colour) {
  const std::size_t begin = Index(0, firstRow);
  const std::size_t end = Index(0, firstRow + rowCount);
  for (std::size_t i = begin; i < end; ++i) pixels_[i].store(colour, std::memory_order_relaxed);
  Touch(0, firstRow, kScreenWidth, rowCount);
}

inline void Screen::ScrollUp(int firstRow, int rowCount, int lines) {
  const std::size_t to = Index(0, firstRow);
  const std::size_t from = Index(0, firstRow + lines);
  const std::size_t end = Index(0, firstRow + rowCount);
  for (std::size_t i = from; i < end; ++i) {
    pixels_[to + (i - from)].store(pixels_[i].load(std::memory_order_relaxed),
                                   std::memory_order_relaxed);
  }
  Touch(0, firstRow, kScreenWidth, rowCount - lines);
}

inline void Screen::CopyTo(Picture& picture) const {
  for (std::size_t i = 0; i < kScreenPixels; ++i) {
    picture[i] = pixels_[i].load(std::memory_order_relaxed);
  }
}

}  // namespace veldrim::machine
