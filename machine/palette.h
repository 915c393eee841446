#pragma once
// The 16 colours of the 640x480 mode, in the display card's levels and in 8-bit levels.
// The display card holds red, green and blue as levels from 0 to 63. Every picture we show or
// write takes the same colours in 8-bit levels.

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

// Converts a 0-63 level to an 8-bit level, round(v * 255 / 63).
constexpr std::uint8_t EightBitLevel(std::uint8_t level) {
  return static_cast<std::uint8_t>((level * 255 * 2 + 63) / (63 * 2));
}

// The palette in 8-bit levels. Screenshots, recordings, the window and the icon all take their
// colours from this one table.
inline constexpr std::array<PaletteEntry, 16> kEightBitPalette = [] {
  std::array<PaletteEntry, 16> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {EightBitLevel(kPalette[i].red), EightBitLevel(kPalette[i].green),
                EightBitLevel(kPalette[i].blue)};
  }
  return table;
}();

}  // namespace veldrim::machine
