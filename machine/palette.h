#pragma once
// The palette in force in the 640x480 mode, as the display card holds it (0-63 levels of red, green
// and blue), and the same colours in 8-bit levels, as every picture we show or write takes them.

#include <array>
#include <cstddef>
#include <cstdint>

namespace veldrim::machine {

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

// The palette in 8-bit levels: the one table that screenshots, recordings, the window and the icon
// take their colours from.
inline constexpr std::array<PaletteEntry, 16> kEightBitPalette = [] {
  std::array<PaletteEntry, 16> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {EightBitLevel(kPalette[i].red), EightBitLevel(kPalette[i].green),
                EightBitLevel(kPalette[i].blue)};
  }
  return table;
}();

}  // namespace veldrim::machine
