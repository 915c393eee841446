#pragma once
// The built-in 8x16 text font covering the printable ASCII characters.

#include <cstdint>

namespace veldrim::machine {

inline constexpr int kFontHeight = 16;
inline constexpr int kFontWidth = 8;

// Row `row` (0 = top) of `character` as 8 pixels, leftmost pixel in the most significant bit.
// Codes outside 32..126 and rows outside 0..15 are blank.
std::uint8_t FontRow(unsigned char character, int row);

}  // namespace veldrim::machine
