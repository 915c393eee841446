#pragma once
// The screen scaled to a placement: enlarged in whole blocks, then smoothed to the target where the
// placement asks for it, computing only the target pixels that a changed area reaches.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/picture/layout.h"
#include "host/picture/pixel_view.h"
#include "host/picture/smooth_scale.h"
#include "machine/changed_areas.h"
#include "machine/screen.h"

namespace veldrim::host {

class EnlargedPicture {
 public:
  // Gets ready for `placement`, whose target lies at (left, top) of the drawing area that Draw is
  // given. The enlargement is kept while the factor stays; a new one holds nothing until drawn
  // whole. Gives false, ready for nothing, when there is no memory for it.
  bool Place(const Placement& placement, int left, int top);

  // Draws `area` of `shown` in `colours` (32-bit pixel values) into the target in `to`, and gives
  // the rectangle of `to` that it wrote. An exact placement writes the blocks straight into `to`;
  // any other, the blocks into the enlargement and from there the smoothed pixels they reach.
  Rect Draw(const PixelView& to, const machine::ScreenArea& area, const machine::Picture& shown,
            const std::array<std::uint32_t, 16>& colours);

 private:
  int factor_ = 0;
  int left_ = 0;
  int top_ = 0;
  std::vector<std::uint32_t> enlarged_;  // the picture by the whole factor, when it is smoothed
  std::optional<SmoothScale> scale_;
};

}  // namespace veldrim::host
