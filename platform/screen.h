#pragma once
// The 640x480 screen of 16 colours: one colour number per pixel. The program's thread writes it and
// a presenting thread may read it at any time, so pixels are relaxed atomics (plain byte moves on
// the machines we build for) and a version counter tells the presenter that something changed.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace veldrim::platform {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr std::size_t kScreenPixels = std::size_t{kScreenWidth} * kScreenHeight;

using Picture = std::array<std::uint8_t, kScreenPixels>;

class Screen {
 public:
  // Writes by the program's thread only.
  void Set(int x, int y, std::uint8_t colour) {
    pixels_[Index(x, y)].store(colour, std::memory_order_relaxed);
  }
  // The pixels in rows of kScreenWidth, for drawing code that computes its own indices.
  std::atomic<std::uint8_t>* Pixels() { return pixels_.data(); }
  void Fill(std::uint8_t colour);
  void FillRows(int firstRow, int rowCount, std::uint8_t colour);
  // Moves pixel rows [firstRow + lines, firstRow + rowCount) up by `lines` rows.
  void ScrollUp(int firstRow, int rowCount, int lines);
  // Publishes what was written since the last call.
  void MarkChanged() {
    version_.store(version_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  }

  std::uint8_t Get(int x, int y) const {
    return pixels_[Index(x, y)].load(std::memory_order_relaxed);
  }
  void CopyTo(Picture& picture) const;
  std::uint32_t Version() const { return version_.load(std::memory_order_acquire); }

  // Whether the 640x480 mode is on, so that drawing is allowed.
  bool IsOpen() const { return open_.load(std::memory_order_relaxed); }
  void SetOpen(bool open) { open_.store(open, std::memory_order_relaxed); }

 private:
  static std::size_t Index(int x, int y) {
    return static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x);
  }

  std::array<std::atomic<std::uint8_t>, kScreenPixels> pixels_{};
  std::atomic<std::uint32_t> version_{0};
  std::atomic<bool> open_{false};
};

inline void Screen::Fill(std::uint8_t colour) {
  FillRows(0, kScreenHeight, colour);
}

inline void Screen::FillRows(int firstRow, int rowCount, std::uint8_t colour) {
  const std::size_t begin = Index(0, firstRow);
  const std::size_t end = Index(0, firstRow + rowCount);
  for (std::size_t i = begin; i < end; ++i) pixels_[i].store(colour, std::memory_order_relaxed);
}

inline void Screen::ScrollUp(int firstRow, int rowCount, int lines) {
  const std::size_t to = Index(0, firstRow);
  const std::size_t from = Index(0, firstRow + lines);
  const std::size_t end = Index(0, firstRow + rowCount);
  for (std::size_t i = from; i < end; ++i) {
    pixels_[to + (i - from)].store(pixels_[i].load(std::memory_order_relaxed),
                                   std::memory_order_relaxed);
  }
}

inline void Screen::CopyTo(Picture& picture) const {
  for (std::size_t i = 0; i < kScreenPixels; ++i) {
    picture[i] = pixels_[i].load(std::memory_order_relaxed);
  }
}

// The palette in force in the 640x480 mode, as 0-63 levels of red, green and blue.
struct PaletteEntry {
  std::uint8_t red, green, blue;
};
inline constexpr std::array<PaletteEntry, 16> kPalette{{{0, 0, 0},
                                                        {0, 0, 42},
                                                        {0, 42, 0},
                                                        {0, 42, 42},
                                                        {42, 0, 0},
                                                        {42, 0, 42},
                                                        {42, 21, 0},
                                                        {42, 42, 42},
                                                        {21, 21, 21},
                                                        {21, 21, 63},
                                                        {21, 63, 21},
                                                        {21, 63, 63},
                                                        {63, 21, 21},
                                                        {63, 21, 63},
                                                        {63, 63, 21},
                                                        {63, 63, 63}}};

// A 0-63 level as an 8-bit one: round(v * 255 / 63).
constexpr std::uint8_t EightBitLevel(std::uint8_t level) {
  return static_cast<std::uint8_t>((level * 255 * 2 + 63) / (63 * 2));
}

}  // namespace veldrim::platform
