#pragma once
// The program's icon, drawn by the program's own face drawing.
// It is a yellow face with lines thick enough for a panel, on a black disc that keeps it legible on
// light panels and dark ones alike. Around the disc the icon is transparent.

#include <cstdint>
#include <vector>

namespace veldrim::render {

// Draws the icon as RGBA rows of `size` x `size` pixels, for a `size` from 16 to 512 (the largest
// whose face the screen holds).
std::vector<std::uint8_t> DrawIcon(int size);

}  // namespace veldrim::render
