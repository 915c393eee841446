#pragma once
// A recording of the run's screen, whatever its format, as the run's outputs hold it.

#include <cstdint>
#include <memory>
#include <string>

#include "capture/output_file.h"
#include "capture/recording_format.h"
#include "machine/sound_sink.h"
#include "machine/turn_observer.h"

namespace veldrim::capture {

// Frames a second of emulated time in every recording: a GIF's delays are whole hundredths of a
// second, and 50 a second keeps the faces' steps small enough to follow.
inline constexpr int kRecordingFramesPerSecond = 50;

// Frames at a steady rate of emulated time: the screen at every `turnsPerFrame`-th turn's key
// poll, and the final picture at the end. A format with sound takes the speaker's samples of the
// same run through sound(), in step with the frames.
class Recorder : public machine::TurnObserver {
 public:
  // Ends the file and puts it in place. OnEnd calls it after the last frame.
  virtual void Close() = 0;
  // The first failure, as "PATH: reason". It is empty when the recording is complete.
  virtual const std::string& error() const = 0;
  // The frames written so far.
  virtual std::int64_t frames() const = 0;
  // Where the run's sound goes into the recording; nullptr for a format without sound.
  virtual machine::SoundSink* sound() { return nullptr; }
};

struct RecorderSettings {
  RecordingFormat format = RecordingFormat::Gif;
  std::int64_t turnsPerFrame = 40;
  int scale = 1;  // the whole factor the screen is enlarged by, for the formats of FFmpeg
};

// Starts a recording into the prepared file, in the format its settings name. Gives nothing, with
// the reason in `error`, when it cannot be started: the file cannot be written, or an encoder it
// needs is missing.
std::unique_ptr<Recorder> StartRecording(OutputFile file, const RecorderSettings& settings,
                                         std::string& error);

}  // namespace veldrim::capture
