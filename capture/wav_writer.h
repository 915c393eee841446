#pragma once
// Writes a 16-bit mono PCM WAV file as the sound goes.
// Close puts the right sizes into the header, and only then does the file take its target's place.
// The first failure is kept and nothing more is written, so that the failure is reported once. The
// format's sizes are 32-bit, so a sound that would pass 4 GiB stops there, and the file stays
// valid.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

#include "capture/output_file.h"
#include "machine/sound_sink.h"

namespace veldrim::capture {

class WavWriter final : public machine::SoundSink {
 public:
  // The most sample data a WAV file can hold. Its RIFF size field counts 36 bytes of header as
  // well, so the data must leave room for them.
  static constexpr std::uint64_t kMaxDataBytes = (0xFFFFFFFFu - 36) & ~std::uint64_t{1};

  // A smaller limit than the format's lets a test reach it.
  explicit WavWriter(std::uint64_t maxDataBytes = kMaxDataBytes) : maxDataBytes_(maxDataBytes) {}
  ~WavWriter() override;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Starts the file with a provisional header. Gives false, with the reason in error(), when it
  // cannot.
  bool Open(OutputFile file, int sampleRateHz);
  bool Open(const std::string& path, int sampleRateHz);
  // Writes the samples that fit. Past the limit the rest is dropped, and error() says so.
  void Write(std::span<const std::int16_t> samples);
  void OnSamples(std::span<const std::int16_t> samples) override { Write(samples); }
  // Fixes up the header and puts the file in place. Gives false when any step of the file failed or
  // the sound was cut at the limit. A file that failed to write leaves its target as it was.
  bool Close();

  // Calls `onFailure` with the failure ("PATH: reason") when a write of the sound fails, at once,
  // so that the run can stop rather than go on for a file that is lost.
  void SetOnFailure(std::function<void(const std::string&)> onFailure) {
    onFailure_ = std::move(onFailure);
  }

  bool IsOpen() const { return stream_ != nullptr; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  std::uint64_t framesWritten() const { return frames_; }

 private:
  void Fail(const char* what, int code);

  std::uint64_t maxDataBytes_;
  OutputFile file_;
  std::FILE* stream_ = nullptr;
  std::string path_;
  std::string error_;
  std::function<void(const std::string&)> onFailure_;
  bool writeFailed_ = false;  // the file itself is broken, not just cut at the limit
  bool seekable_ = true;      // false for a pipe, whose header keeps the largest sizes
  std::uint64_t frames_ = 0;
  int sampleRateHz_ = 0;
};

}  // namespace veldrim::capture
