#pragma once
// The screen drawn in whole blocks: each screen pixel as a square of pixels of its colour.

#include <array>
#include <cstdint>

#include "host/picture/pixel_view.h"
#include "machine/changed_areas.h"
#include "machine/screen.h"

namespace veldrim::host {

// Draws `area` of `shown` into `to` as factor x factor blocks of `colours`, with the picture's top
// left corner at (left, top) of `to`. The caller sees that the blocks fit.
void DrawBlocks(const PixelView& to, int left, int top, int factor, const machine::ScreenArea& area,
                const machine::Picture& shown, const std::array<std::uint32_t, 16>& colours);

}  // namespace veldrim::host
