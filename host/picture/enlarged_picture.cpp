/*
 * Draws the screen through one of two paths, chosen by whether a smooth scaler is set. Place must
 * succeed before Draw, since it sets the factor, corner and scaler that Draw reads.
 */
#include "host/picture/enlarged_picture.h"

#include <cstddef>
#include <new>

#include "host/picture/blocks.h"

namespace veldrim::host {

using machine::kScreenHeight;
using machine::kScreenWidth;

bool EnlargedPicture::Place(const Placement& placement, int left, int top) {
  const int factor = placement.factor;
  left_ = left;
  top_ = top;
  scale_.reset();
  if (placement.IsExact()) {
    factor_ = factor;
    enlarged_ = {};
    return true;
  }
  // The size depends on the factor alone, so a new target with the same factor keeps the pixels
  // already drawn. Factor 2 takes 1280 x 960 pixels.
  if (enlarged_.empty() || factor != factor_) {
    try {
      enlarged_.assign(static_cast<std::size_t>(kScreenWidth * factor) * kScreenHeight * factor, 0);
    } catch (const std::bad_alloc&) {
      enlarged_ = {};
      // With factor 0 and no scaler, Draw writes nothing and gives an empty rectangle.
      factor_ = 0;
      return false;
    }
  }
  factor_ = factor;
  const Rect& target = placement.target;
  scale_.emplace(kScreenWidth * factor, kScreenHeight * factor,
                 Rect{left, top, target.width, target.height});
  return true;
}

Rect EnlargedPicture::Draw(const PixelView& to, const machine::ScreenArea& area,
                           const machine::Picture& shown,
                           const std::array<std::uint32_t, 16>& colours) {
  const int factor = factor_;
  if (!scale_) {
    DrawBlocks(to, left_, top_, factor, area, shown, colours);
    return Rect{left_ + area.x * factor, top_ + area.y * factor, area.width * factor,
                area.height * factor};
  }
  const int pitch = kScreenWidth * factor;
  const PixelView source{enlarged_.data(), pitch, kScreenHeight * factor, pitch};
  DrawBlocks(source, 0, 0, factor, area, shown, colours);
  // Target pixels at the area's edge also mix in neighbours that earlier calls left in the
  // enlargement.
  const Rect reached = scale_->Reached(
      Rect{area.x * factor, area.y * factor, area.width * factor, area.height * factor});
  scale_->Draw(source, to, reached);
  return reached;
}

}  // namespace veldrim::host
