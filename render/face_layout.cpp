#include "render/face_layout.h"

#include <algorithm>
#include <cstdlib>

#include "machine/screen.h"
#include "render/ellipse.h"

namespace veldrim::render {

static_assert(kLayoutReach * (machine::kScreenWidth + 1) <= INT16_MAX);

FaceLayouts::FaceLayouts() : slots_(kSlots, -1) {
  layouts_.reserve(kMaxLayouts);
  offsets_.reserve(kMaxOffsets);
}

const FaceLayout* FaceLayouts::Find(const FaceShape& shape) {
  const std::uint64_t key = shape.Key();
  // Fibonacci hashing into a power of two, then the next slot until the key or an empty slot.
  static_assert((kSlots & (kSlots - 1)) == 0);
  std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 40) & (kSlots - 1);
  for (;; slot = (slot + 1) & (kSlots - 1)) {
    const int index = slots_[slot];
    if (index < 0) break;
    const FaceLayout& layout = layouts_[static_cast<std::size_t>(index)];
    if (layout.key == key) return &layout;
  }
  const FaceLayout* made = Build(shape, key);
  if (made) slots_[slot] = static_cast<std::int16_t>(layouts_.size() - 1);
  return made;
}

const FaceLayout* FaceLayouts::Build(const FaceShape& shape, std::uint64_t key) {
  if (layouts_.size() == kMaxLayouts) return nullptr;
  struct Figure {
    int x, y, radius, factor;
  };
  const Figure figures[4] = {{0, 0, shape.outline, 256},
                             {shape.leftEyeX, shape.eyeY, shape.eye, 256},
                             {shape.rightEyeX, shape.eyeY, shape.eye, 256},
                             {0, shape.mouthY, shape.mouth, shape.mouthFactor}};
  FaceLayout layout;
  layout.key = key;
  const std::size_t faceBegin = offsets_.size();
  bool fits = true;
  // The layout is built in place at the end of the pool, whose room was reserved at the start.
  for (std::size_t k = 0; k < 4 && fits; ++k) {
    const Figure& f = figures[k];
    const std::size_t begin = offsets_.size();
    layout.begin[k] = static_cast<std::uint32_t>(begin);
    // The room needed: eight pixels for each step of the walk, at most radius + 1 steps, and the
    // padding.
    if (kMaxOffsets - begin < 8 * (static_cast<std::size_t>(f.radius) + 1) + 3) {
      fits = false;
      break;
    }
    ForEachFigurePixel(f.radius, f.factor, [&](int dx, int dy) {
      const int x = f.x + dx;
      const int y = f.y + dy;
      if (std::abs(x) > kLayoutReach || std::abs(y) > kLayoutReach) {
        fits = false;
        return;
      }
      layout.left = std::min(layout.left, x);
      layout.right = std::max(layout.right, x);
      layout.top = std::min(layout.top, y);
      layout.bottom = std::max(layout.bottom, y);
      offsets_.push_back(static_cast<std::int16_t>(y * machine::kScreenWidth + x));
    });
    // Keep each pixel once, and drop those that an earlier figure of the face set.
    const auto first = offsets_.begin() + static_cast<std::ptrdiff_t>(begin);
    std::sort(first, offsets_.end());
    auto last = std::unique(first, offsets_.end());
    last = std::remove_if(first, last, [&](std::int16_t offset) {
      for (std::size_t j = 0; j < k; ++j) {
        if (std::binary_search(offsets_.begin() + layout.begin[j],
                               offsets_.begin() + layout.begin[j + 1], offset)) {
          return true;
        }
      }
      return false;
    });
    offsets_.erase(last, offsets_.end());
    while (offsets_.size() > begin && (offsets_.size() - begin) % 4 != 0) {
      offsets_.push_back(offsets_.back());
    }
  }
  if (!fits) {
    offsets_.resize(faceBegin);
    return nullptr;
  }
  layout.begin[4] = static_cast<std::uint32_t>(offsets_.size());
  layouts_.push_back(layout);
  return &layouts_.back();
}

}  // namespace veldrim::render
