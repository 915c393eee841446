#pragma once
// Records the screen and the speaker's sound as one video file, through FFmpeg's libraries.
// An MP4 holds H.264 and AAC, a WebM VP9 and Opus, and a Matroska file FFV1 in RGB and FLAC, whose
// every decoded frame is exactly the screen. The frames are those of every recording (see
// Recorder), enlarged by a whole factor, each pixel a square of pixels. The sound ends with the
// last frame. The file is written beside its target and put in place only when whole.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "capture/output_file.h"
#include "capture/recorder.h"
#include "machine/screen.h"
#include "machine/sound_sink.h"

namespace veldrim::capture {

class VideoRecorder final : public Recorder, public machine::SoundSink {
 public:
  // Opens the encoders and writes the file's header. Gives nothing, with "PATH: reason" in
  // `error`, when an encoder is missing or refuses, or the file cannot be written.
  static std::unique_ptr<VideoRecorder> Create(OutputFile file, const RecorderSettings& settings,
                                               std::string& error);
  ~VideoRecorder() override;

  void OnSamples(std::span<const std::int16_t> samples) override;
  void Close() override;
  machine::SoundSink* sound() override { return this; }

  void AddFrame(const machine::Picture& picture) override;

 private:
  struct Encoder;
  VideoRecorder(std::unique_ptr<Encoder> encoder, OutputFile file, std::int64_t turnsPerSecond);

  std::unique_ptr<Encoder> encoder_;
};

}  // namespace veldrim::capture
