#pragma once
// A 16-bit mono PCM WAV file, written as it goes; the sizes in its header are put right on Close.
// The first failure is kept (and nothing more is written), so that it is reported once.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace veldrim::capture {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter() { Close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates the file with a provisional header; false (and error()) when it cannot.
  bool Open(const std::string& path, int sampleRateHz);
  void Write(std::span<const std::int16_t> samples);
  // Fixes up the header and closes the file; false when any step of the file failed.
  bool Close();

  bool IsOpen() const { return file_ != nullptr; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  std::uint64_t framesWritten() const { return frames_; }

 private:
  void Fail(const char* what, int code);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string error_;
  std::uint64_t frames_ = 0;
  int sampleRateHz_ = 0;
};

}  // namespace veldrim::capture
