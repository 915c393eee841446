// Draws the program's icon with the program's own face drawing: a yellow face on a transparent
// ground, at 64x64 and, scaled up without smoothing, at 256x256.
//
// Usage: veldrim_make_icon DIR   (writes DIR/64x64/veldrim.png and DIR/256x256/veldrim.png)

#include <png.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "machine/palette.h"
#include "machine/screen.h"
#include "render/face.h"

namespace {

bool WriteRgba(const std::string& path, const std::vector<std::uint8_t>& rgba, int size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace veldrim;
  if (argc != 2) {
    std::fprintf(stderr, "usage: veldrim_make_icon DIR\n");
    return 2;
  }
  auto screen = std::make_unique<machine::Screen>();
  screen->SetOpen(true);
  const runtime::RequestWord none{0};
  const runtime::BreakCheck check(
      none, [](void*) {}, nullptr);
  constexpr int kSize = 64;
  render::DrawBall(*screen, 32, 32, 28, 14, check);

  const std::filesystem::path dir = argv[1];
  for (const int scale : {1, 4}) {
    const int size = kSize * scale;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint8_t colour = screen->Get(x / scale, y / scale);
        if (colour == 0) continue;  // the background stays transparent
        const machine::PaletteEntry& entry = machine::kEightBitPalette[colour];
        std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
        pixel[0] = entry.red;
        pixel[1] = entry.green;
        pixel[2] = entry.blue;
        pixel[3] = 255;
      }
    }
    const std::filesystem::path folder = dir / (std::to_string(size) + "x" + std::to_string(size));
    std::filesystem::create_directories(folder);
    if (!WriteRgba((folder / "veldrim.png").string(), rgba, size)) {
      std::fprintf(stderr, "veldrim_make_icon: cannot write %s\n", folder.c_str());
      return 1;
    }
  }
  return 0;
}
