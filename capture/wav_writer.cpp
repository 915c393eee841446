#include "capture/wav_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>

#include "host/os/descriptor.h"
#include "runtime/shown_text.h"

namespace veldrim::capture {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;

// Stores the low byte first whatever the host's byte order, as WAV requires: 0x1234 becomes 34 12.
// Higher bits are dropped.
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
  // The RIFF size leaves out the first eight bytes, the tag and the size itself: 1000 samples give
  // 2000 data bytes and 2036 here.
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

WavWriter::~WavWriter() {
  // A run unwound by a failure (no memory, no thread) is not whole, and neither is its sound: the
  // target keeps what it held.
  if (std::uncaught_exceptions() > 0) writeFailed_ = true;
  Close();
}

bool WavWriter::Open(const std::string& path, int sampleRateHz) {
  OutputFile file(path);
  std::string reason;
  if (!file.Prepare(reason)) {
    // The earlier file must be closed before writeFailed_ is set for the new one, or Close would
    // abandon it.
    Close();
    path_ = path;
    error_ = runtime::ShownText(path) + ": cannot create it: " +
             reason.substr(std::min(reason.size(), runtime::ShownText(path).size() + 2));
    writeFailed_ = true;
    return false;
  }
  return Open(std::move(file), sampleRateHz);
}

bool WavWriter::Open(OutputFile file, int sampleRateHz) {
  Close();
  file_ = std::move(file);
  path_ = file_.path();
  error_.clear();
  writeFailed_ = false;
  frames_ = 0;
  std::string reason;
  stream_ = file_.OpenStream(reason);
  if (!stream_) {
    error_ = reason;
    writeFailed_ = true;
    file_.Abandon();
    return false;
  }
  // A stream that cannot seek back (a pipe) gets the largest sizes in its header, as players expect
  // of such a stream.
  seekable_ = os::Seek(os::DescriptorOf(stream_), 0, SEEK_CUR) >= 0;
  errno = 0;
  const auto header =
      Header(sampleRateHz, seekable_ ? 0 : static_cast<std::uint32_t>(maxDataBytes_));
  if (std::fwrite(header.data(), 1, header.size(), stream_) != header.size())
    Fail("cannot write", errno);
  // The rate is kept for Close, which writes the header again.
  sampleRateHz_ = sampleRateHz;
  return !failed();
}

void WavWriter::Write(std::span<const std::int16_t> samples) {
  if (!stream_ || failed() || samples.empty()) return;
  bool cut = false;
  const std::uint64_t room = (maxDataBytes_ - frames_ * 2) / 2;
  if (samples.size() > room) {
    samples = samples.first(room);
    cut = true;
  }
  std::array<std::uint8_t, 2048> bytes;
  errno = 0;
  while (!samples.empty()) {
    const std::size_t n = std::min(samples.size(), bytes.size() / 2);
    for (std::size_t i = 0; i < n; ++i)
      Put16(&bytes[2 * i], static_cast<std::uint16_t>(samples[i]));
    if (std::fwrite(bytes.data(), 2, n, stream_) != n) {
      Fail("cannot write", errno);
      if (onFailure_) onFailure_(error_);
      return;
    }
    frames_ += n;
    samples = samples.subspan(n);
  }
  if (cut) {
    error_ = runtime::ShownText(path_) +
             ": the sound reached the 4 GiB that a WAV file can hold; it stops there";
  }
}

bool WavWriter::Close() {
  if (!stream_) return !failed();
  errno = 0;
  if (!writeFailed_ && seekable_) {
    const auto header = Header(sampleRateHz_, static_cast<std::uint32_t>(frames_ * 2));
    if (std::fflush(stream_) != 0 || std::fseek(stream_, 0, SEEK_SET) != 0 ||
        std::fwrite(header.data(), 1, header.size(), stream_) != header.size()) {
      Fail("cannot write", errno);
    }
  }
  errno = 0;
  // Closing writes out what is still buffered and can fail, so the commit must wait for its
  // result.
  if (std::fclose(stream_) != 0) Fail("cannot write", errno);
  stream_ = nullptr;
  if (writeFailed_) {
    file_.Abandon();
  } else {
    std::string reason;
    if (!file_.Commit(reason)) {
      error_ = reason;
      writeFailed_ = true;
    }
  }
  return !failed();
}

// Marks the file broken even when an earlier message, such as the cut at the limit, is kept.
// Callers clear errno first, so a code of 0 means that no system reason was given.
void WavWriter::Fail(const char* what, int code) {
  writeFailed_ = true;
  if (failed()) return;
  error_ = runtime::ShownText(path_) + ": " + what;
  if (code != 0) {
    error_ += ": ";
    error_ += std::strerror(code);
  }
}

}  // namespace veldrim::capture
