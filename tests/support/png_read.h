#pragma once

#include <png.h>

#include <string>
#include <vector>

namespace veldrim::testing {

// A screenshot's colour numbers (its palette indices, which libpng keeps in order for a palette
// image) and its palette.
struct Png {
  std::vector<std::uint8_t> pixels;
  std::vector<png_color> palette;
  unsigned width = 0, height = 0;
};

inline Png ReadPng(const std::string& path) {
  Png png;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return png;
  png.width = image.width;
  png.height = image.height;
  if (!(image.format & PNG_FORMAT_FLAG_COLORMAP)) {
    png_image_free(&image);
    return png;
  }
  image.format = PNG_FORMAT_RGB_COLORMAP;
  png.pixels.resize(PNG_IMAGE_SIZE(image));
  std::vector<std::uint8_t> colormap(PNG_IMAGE_COLORMAP_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, png.pixels.data(), 0, colormap.data())) {
    png.pixels.clear();
    return png;
  }
  for (std::size_t i = 0; i + 2 < colormap.size(); i += 3) {
    png.palette.push_back({colormap[i], colormap[i + 1], colormap[i + 2]});
  }
  return png;
}

}  // namespace veldrim::testing
