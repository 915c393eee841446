// Writes the program's icon, as the window shows it, at the sizes a desktop looks for.
//
// Usage: veldrim_make_icon DIR [SIZE...]   (writes DIR/SIZExSIZE/veldrim.png for each SIZE, from
// 16 to 512; by default 32, 48, 64, 128 and 256)

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "render/icon.h"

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
  if (argc < 2) {
    std::fprintf(stderr, "usage: veldrim_make_icon DIR [SIZE...]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) {
    const std::string text = argv[i];
    const std::size_t digits = text.find_first_not_of("0123456789");
    const int size =
        digits == std::string::npos && !text.empty() && text.size() <= 3 ? std::stoi(text) : 0;
    if (size < 16 || size > 512) {
      std::fprintf(stderr, "veldrim_make_icon: a size is a whole number from 16 to 512, not %s\n",
                   argv[i]);
      return 2;
    }
    sizes.push_back(size);
  }
  if (sizes.empty()) sizes = {32, 48, 64, 128, 256};
  for (const int size : sizes) {
    const std::filesystem::path folder = dir / (std::to_string(size) + "x" + std::to_string(size));
    std::filesystem::create_directories(folder);
    if (!WriteRgba((folder / "veldrim.png").string(), veldrim::render::DrawIcon(size), size)) {
      std::fprintf(stderr, "veldrim_make_icon: cannot write %s\n", folder.string().c_str());
      return 1;
    }
  }
  return 0;
}
