#pragma once
// Records the screen as an animated GIF, at 50 frames a second of emulated time, without sound.
// It takes its frames as FrameSchedule says, at `turnsPerSecond`. The first frame stores the whole
// screen and each later one only the rectangle that changed, and the file uses the screen's
// palette.

#include <cstdint>
#include <memory>
#include <string>

#include "capture/output_file.h"
#include "capture/recorder.h"
#include "machine/screen.h"
#include "machine/turn_observer.h"

namespace veldrim::capture {

class GifRecorder final : public Recorder {
 public:
  // Starts a recording into the file. Gives nothing, with the reason in `error`, when the file
  // cannot be created. The file replaces its target only when the recording ends complete; until
  // then the target stays as it was.
  static std::unique_ptr<GifRecorder> Create(OutputFile file, std::int64_t turnsPerSecond,
                                             std::string& error);
  static std::unique_ptr<GifRecorder> Create(const std::string& path, std::int64_t turnsPerSecond,
                                             std::string& error);
  ~GifRecorder() override;

  // Ends the file with its trailer and puts it in place. OnEnd calls it after the last frame.
  void Close() override;

  void AddFrame(const machine::Picture& picture) override;
  // Writes a comment into the file, where a viewer's details show it. Gives false, with the reason
  // in `error`, when it cannot be written.
  bool AddComment(const std::string& text, std::string& error);

 private:
  struct Encoder;
  GifRecorder(std::unique_ptr<Encoder> encoder, OutputFile file, std::int64_t turnsPerSecond);

  std::unique_ptr<Encoder> encoder_;
  std::unique_ptr<machine::Picture> shown_;  // the picture that the frames so far add up to
};

}  // namespace veldrim::capture
