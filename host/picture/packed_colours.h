#pragma once
// The sixteen colours as 32-bit pixels hold them: 0x00RRGGBB, blue in the lowest byte.
// Every display that draws true-colour pixels (an X visual of that layout, a Windows DIB, SDL's
// texture with its alpha added) starts from this one table.

#include <array>
#include <cstddef>
#include <cstdint>

#include "machine/palette.h"

namespace veldrim::host {

inline constexpr std::array<std::uint32_t, 16> kPackedColours = [] {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const machine::PaletteEntry& entry = machine::kEightBitPalette[i];
    colours[i] = std::uint32_t{entry.red} << 16 | std::uint32_t{entry.green} << 8 | entry.blue;
  }
  return colours;
}();

}  // namespace veldrim::host
