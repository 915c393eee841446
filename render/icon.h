#pragma once
// The program's icon, drawn by the face drawing itself: a yellow face with lines thick enough for
// a panel, on a black disc that keeps it legible on light panels as on dark ones; transparent
// around the disc.

#include <cstdint>
#include <vector>

namespace veldrim::render {

// RGBA rows, `size` x `size` pixels; `size` from 16 to 256.
std::vector<std::uint8_t> DrawIcon(int size);

}  // namespace veldrim::render
