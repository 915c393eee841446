#pragma once
// Faces drawn from lists of their pixels. A ball's radius never changes, so a ball has only a few
// face layouts, told apart by how the centres of its eyes and mouth round against the centre of
// its outline. A layout keeps each figure's pixels as offsets from that centre, leaving out the
// pixels an earlier figure of the face has set: in one colour a pixel set twice is a pixel set
// once, so the screen after each figure is the one the figure-by-figure drawing leaves.

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/bit_cast.h"

namespace veldrim::render {

// How far from the outline's centre a layout's pixels may lie, in each direction: far enough for
// every face of the ball table, near enough that an offset in rows of the screen fits 16 bits.
inline constexpr int kLayoutReach = 48;

// The four figures of one face in whole pixels, from the outline's centre: the radii of the
// outline, of both eyes and of the mouth, where the eyes' and the mouth's centres fall, and the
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
  // The reach of the pixels from the centre, all four figures together.
  int left = 0, top = 0, right = 0, bottom = 0;
  // Figure k's pixels are offsets()[begin[k]] up to offsets()[begin[k + 1]], as
  // dy * kScreenWidth + dx; each figure's list is padded to a multiple of four with its last
  // pixel, which is then set twice in the same colour, so that it is written four at a time.
  std::array<std::uint32_t, 5> begin{};
};

class FaceLayouts {
 public:
  // Takes all the room it will ever use, so that drawing allocates nothing.
  FaceLayouts();

  // The layout of a shape whose fields lie within kLayoutReach, made the first time it is asked
  // for; nullptr when its pixels reach too far or the room is used up (the face is then drawn
  // figure by figure).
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
  std::vector<std::int16_t> slots_;  // an index into layouts_, or -1: open addressing by key
};

}  // namespace veldrim::render
