/*
 * Loads the whole file and checks three tags at fixed offsets, then decodes header fields and
 * samples through one little-endian helper. A short file or wrong tag returns no rate or samples;
 * a wrong field only leaves `valid` false, with the rest still filled.
 */
#pragma once
// Reads back a 16-bit mono WAV file as the writer lays it out.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace veldrim::testing {

struct WavContents {
  bool valid = false;
  std::uint32_t rateHz = 0;
  std::vector<std::int16_t> samples;
};

// Goes from the last byte down, so the first ends up lowest: 44 AC (hex) gives 0xAC44, or 44100.
inline std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}

inline WavContents ReadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
  WavContents wav;
  if (b.size() < 44 || std::memcmp(&b[0], "RIFF", 4) != 0 ||
      std::memcmp(&b[8], "WAVEfmt ", 8) != 0 || std::memcmp(&b[36], "data", 4) != 0) {
    return wav;
  }
  const std::uint32_t dataBytes = Le(b, 40, 4);
  // The size at offset 4 leaves out the first 8 bytes, hence 44 - 8 = 36 plus the data.
  wav.valid = Le(b, 4, 4) == 36 + dataBytes && Le(b, 16, 4) == 16 && Le(b, 20, 2) == 1 &&
              Le(b, 22, 2) == 1 && Le(b, 28, 4) == 2 * Le(b, 24, 4) && Le(b, 32, 2) == 2 &&
              Le(b, 34, 2) == 16 && b.size() == 44 + dataBytes;
  wav.rateHz = Le(b, 24, 4);
  for (std::size_t i = 44; i + 1 < b.size(); i += 2) {
    wav.samples.push_back(static_cast<std::int16_t>(Le(b, i, 2)));
  }
  return wav;
}

}  // namespace veldrim::testing
