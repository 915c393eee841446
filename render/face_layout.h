#pragma once
// Face layouts, which let a face be drawn from lists of its pixels.
// A ball's radius never changes, so a ball has only a few face layouts. They differ in how the
// centres of its eyes and mouth round against the centre of its outline. A layout keeps each
// figure's pixels as offsets from that centre. It leaves out the pixels that an earlier figure of
// the face has set. In one colour, a pixel set twice is the same as a pixel set once, so the
// screen after each figure is the one that the figure-by-figure drawing leaves.

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/bit_cast.h"

namespace veldrim::render {

// How far from the outline's centre a layout's pixels may lie, in each direction. It is far enough
// for every face of the ball table, and near enough that an offset in rows of the screen fits in
// 16 bits.
inline constexpr int kLayoutReach = 48;

// The four figures of one face, in whole pixels from the outline's centre. It holds the radii of
// the outline, the eyes and the mouth, where the centres of the eyes and the mouth fall, and the
// mouth's vertical flattening in 256ths (below 128). Every distance lies within kLayoutReach.
struct FaceShape {
  std::int8_t outline = 0;
  std::int8_t eye = 0;
  std::int8_t mouth = 0;
  std::int8_t leftEyeX = 0;
  std::int8_t rightEyeX = 0;
  std::int8_t eyeY = 0;
  std::int8_t mouthY = 0;  // the mouth's centre column is the outline's
  std::int8_t mouthFactor = 0;

  std::uint64_t Key() const { return runtime::BitCast<std::uint64_t>(*this); }
};
static_assert(sizeof(FaceShape) == sizeof(std::uint64_t));

struct FaceLayout {
  std::uint64_t key = 0;
  // How far the pixels of all four figures together reach from the centre.
  int left = 0, top = 0, right = 0, bottom = 0;
  // Figure k's pixels are offsets()[begin[k]] up to offsets()[begin[k + 1]], each as
  // dy * kScreenWidth + dx. Each figure's list is padded with its last pixel to a multiple of
  // four, so that it can be written four at a time. The last pixel is then set more than once, in
  // the same colour.
  std::array<std::uint32_t, 5> begin{};
};

class FaceLayouts {
 public:
  // Reserves all the room it will ever use, so that drawing allocates nothing.
  FaceLayouts();

  // Gives the layout of a shape whose fields lie within kLayoutReach, and makes it the first time
  // it is asked for. Gives nullptr when the shape's pixels reach too far or the room is used up.
  // The face is then drawn figure by figure.
  const FaceLayout* Find(const FaceShape& shape);
  const std::int16_t* offsets() const { return offsets_.data(); }

 private:
  // A run of the ball table makes about a hundred layouts of some 300 pixels each.
  static constexpr std::size_t kMaxLayouts = 512;
  static constexpr std::size_t kSlots = 2 * kMaxLayouts;  // at most half full
  static constexpr std::size_t kMaxOffsets = std::size_t{1} << 17;

  const FaceLayout* Build(const FaceShape& shape, std::uint64_t key);

  std::vector<FaceLayout> layouts_;
  std::vector<std::int16_t> offsets_;
  std::vector<std::int16_t> slots_;  // open addressing by key; an index into layouts_, or -1
};

}  // namespace veldrim::render
