// Writes the program's icon, as the window shows it, at the sizes a desktop looks for.
//
// Usage: veldrim_make_icon DIR [SIZE...]   (writes DIR/SIZExSIZE/veldrim.png for each SIZE, from
//                                          16 to 512; by default 32, 48, 64, 128 and 256)
//        veldrim_make_icon --ico FILE      (writes FILE, a Windows icon of every size Windows
//                                          looks for, each image a PNG)

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/icon.h"

namespace {

// The PNG library's description of a square RGBA picture of `size` pixels a side.
png_image SquareImage(int size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  return image;
}

bool WriteRgba(const std::string& path, const std::vector<std::uint8_t>& rgba, int size) {
  png_image image = SquareImage(size);
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// The icon at `size` as the bytes of a PNG file; nothing when the library cannot make one.
std::vector<std::uint8_t> EncodedPng(int size) {
  const std::vector<std::uint8_t> rgba = veldrim::render::DrawIcon(size);
  png_image image = SquareImage(size);
  png_alloc_size_t length = 0;
  if (png_image_write_to_memory(&image, nullptr, &length, 0, rgba.data(), 0, nullptr) == 0) {
    return {};
  }
  std::vector<std::uint8_t> bytes(length);
  if (png_image_write_to_memory(&image, bytes.data(), &length, 0, rgba.data(), 0, nullptr) == 0) {
    return {};
  }
  bytes.resize(length);
  return bytes;
}

void PutLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Writes a Windows icon file: a directory of the images, then each image. Every image is a PNG,
// which Windows takes at any size and which keeps the file small.
bool WriteIco(const std::string& path) {
  constexpr int kSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};
  constexpr int kCount = sizeof kSizes / sizeof kSizes[0];
  constexpr int kDirectoryBytes = 6;
  constexpr int kEntryBytes = 16;
  std::vector<std::uint8_t> out;
  PutLittle(out, 0, 2);  // reserved
  PutLittle(out, 1, 2);  // an icon, not a cursor
  PutLittle(out, kCount, 2);
  std::vector<std::vector<std::uint8_t>> images;
  std::uint32_t offset = kDirectoryBytes + kEntryBytes * kCount;
  for (const int size : kSizes) {
    images.push_back(EncodedPng(size));
    if (images.back().empty()) return false;
    const auto length = static_cast<std::uint32_t>(images.back().size());
    // A width or height of 256 is written as 0, the byte's one spare value.
    PutLittle(out, size % 256, 1);
    PutLittle(out, size % 256, 1);
    PutLittle(out, 0, 1);   // no palette
    PutLittle(out, 0, 1);   // reserved
    PutLittle(out, 1, 2);   // planes
    PutLittle(out, 32, 2);  // bits per pixel
    PutLittle(out, length, 4);
    PutLittle(out, offset, 4);
    offset += length;
  }
  for (const std::vector<std::uint8_t>& image : images)
    out.insert(out.end(), image.begin(), image.end());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  file.close();
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: veldrim_make_icon DIR [SIZE...] | --ico FILE\n");
    return 2;
  }
  if (std::string(argv[1]) == "--ico") {
    if (argc != 3) {
      std::fprintf(stderr, "usage: veldrim_make_icon --ico FILE\n");
      return 2;
    }
    if (!WriteIco(argv[2])) {
      std::fprintf(stderr, "veldrim_make_icon: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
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
