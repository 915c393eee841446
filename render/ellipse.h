#pragma once

#include <cstdint>
#include <optional>

#include "machine/screen.h"
#include "runtime/numbers.h"

namespace veldrim::render {

// The one-pixel outline of a circle, or of an ellipse flattened by `aspect`, from whole-pixel
// centre and radius by the midpoint rule. Off-screen pixels are skipped; a figure wholly on the
// screen is drawn without testing each pixel.
void DrawEllipse(machine::Screen& screen, runtime::Single centreX, runtime::Single centreY,
                 runtime::Single radius, int colour,
                 std::optional<runtime::Single> aspect = std::nullopt);

}  // namespace veldrim::render
