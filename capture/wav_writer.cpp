#include "capture/wav_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace veldrim::capture {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
// The sizes are 32-bit: past this much data the file could not say how long it is.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFu - kHeaderBytes + 8;

void Put16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
  Put16(at, value & 0xFFFFu);
  Put16(at + 2, value >> 16);
}

std::array<std::uint8_t, kHeaderBytes> Header(int sampleRateHz, std::uint32_t dataBytes) {
  std::array<std::uint8_t, kHeaderBytes> h{};
  std::memcpy(&h[0], "RIFF", 4);
  Put32(&h[4], kHeaderBytes - 8 + dataBytes);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  Put32(&h[16], 16);  // the fmt chunk's size
  Put16(&h[20], 1);   // PCM
  Put16(&h[22], 1);   // mono
  Put32(&h[24], static_cast<std::uint32_t>(sampleRateHz));
  Put32(&h[28], static_cast<std::uint32_t>(sampleRateHz) * 2);  // bytes a second
  Put16(&h[32], 2);                                             // bytes a frame
  Put16(&h[34], 16);                                            // bits a sample
  std::memcpy(&h[36], "data", 4);
  Put32(&h[40], dataBytes);
  return h;
}

}  // namespace

bool WavWriter::Open(const std::string& path, int sampleRateHz) {
  Close();
  path_ = path;
  error_.clear();
  frames_ = 0;
  errno = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    Fail("cannot create it", errno);
    return false;
  }
  const auto header = Header(sampleRateHz, 0);
  if (std::fwrite(header.data(), 1, header.size(), file_) != header.size())
    Fail("cannot write", errno);
  // The rate goes back into the header on Close.
  sampleRateHz_ = sampleRateHz;
  return !failed();
}

void WavWriter::Write(std::span<const std::int16_t> samples) {
  if (!file_ || failed() || samples.empty()) return;
  if ((frames_ + samples.size()) * 2 > kMaxDataBytes) {
    Fail("too long for a WAV file", 0);
    return;
  }
  std::array<std::uint8_t, 2048> bytes;
  errno = 0;
  while (!samples.empty()) {
    const std::size_t n = std::min(samples.size(), bytes.size() / 2);
    for (std::size_t i = 0; i < n; ++i)
      Put16(&bytes[2 * i], static_cast<std::uint16_t>(samples[i]));
    if (std::fwrite(bytes.data(), 2, n, file_) != n) {
      Fail("cannot write", errno);
      return;
    }
    frames_ += n;
    samples = samples.subspan(n);
  }
}

bool WavWriter::Close() {
  if (!file_) return !failed();
  errno = 0;
  if (!failed()) {
    const auto header = Header(sampleRateHz_, static_cast<std::uint32_t>(frames_ * 2));
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0 ||
        std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
      Fail("cannot write", errno);
    }
  }
  if (std::fclose(file_) != 0) Fail("cannot write", errno);
  file_ = nullptr;
  return !failed();
}

void WavWriter::Fail(const char* what, int code) {
  if (failed()) return;
  error_ = path_ + ": " + what;
  if (code != 0) {
    error_ += ": ";
    error_ += std::strerror(code);
  }
}

}  // namespace veldrim::capture
