#include "host/picture/blocks.h"

#include <cstddef>
#include <cstring>

namespace veldrim::host {

namespace {

// Writes one row of colour numbers as `Factor` pixels each. The usual factors get a loop of their
// own, which the compiler unrolls.
template <int Factor>
void WidenRow(const std::uint8_t* from, int count, const std::array<std::uint32_t, 16>& colours,
              std::uint32_t* to) {
  for (int x = 0; x < count; ++x) {
    const std::uint32_t colour = colours[from[x] & 15u];
    for (int i = 0; i < Factor; ++i) to[x * Factor + i] = colour;
  }
}

}  // namespace

void DrawBlocks(const PixelView& to, int left, int top, int factor, const machine::ScreenArea& area,
                const machine::Picture& shown, const std::array<std::uint32_t, 16>& colours) {
  const auto pitch = static_cast<std::size_t>(to.pitch);
  const std::size_t bytes = static_cast<std::size_t>(area.width * factor) * sizeof(std::uint32_t);
  for (int y = area.y; y < area.y + area.height; ++y) {
    const std::uint8_t* from = shown.data() + static_cast<std::size_t>(y) * machine::kScreenWidth +
                               static_cast<std::size_t>(area.x);
    std::uint32_t* row =
        to.pixels + static_cast<std::size_t>(top + y * factor) * pitch + left + area.x * factor;
    switch (factor) {
      case 1:
        WidenRow<1>(from, area.width, colours, row);
        break;
      case 2:
        WidenRow<2>(from, area.width, colours, row);
        break;
      case 3:
        WidenRow<3>(from, area.width, colours, row);
        break;
      default:
        for (int x = 0; x < area.width; ++x) {
          const std::uint32_t colour = colours[from[x] & 15u];
          for (int i = 0; i < factor; ++i) row[x * factor + i] = colour;
        }
    }
    // The block's other rows are copies of its first.
    for (int i = 1; i < factor; ++i) {
      std::memcpy(row + static_cast<std::size_t>(i) * pitch, row, bytes);
    }
  }
}

}  // namespace veldrim::host
