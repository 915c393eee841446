#pragma once
// Records the screen as an animated GIF at 50 frames a second of emulated time: one frame every
// `turnsPerFrame` turns, each storing only the rectangle that changed, with the screen's palette.

#include <cstdint>
#include <memory>
#include <string>

#include "machine/screen.h"
#include "machine/turn_observer.h"

namespace veldrim::capture {

inline constexpr int kRecordingFramesPerSecond = 50;

class GifRecorder final : public machine::TurnObserver {
 public:
  // Nothing, with the reason in `error`, when the file cannot be created.
  static std::unique_ptr<GifRecorder> Create(const std::string& path, std::int64_t turnsPerFrame,
                                             std::string& error);
  ~GifRecorder() override;

  void OnTurn(std::int64_t turn, const machine::Screen& screen) override;
  void OnEnd(const machine::Picture& finalPicture) override;
  // The first failure to write, as "PATH: reason"; empty when the recording is complete.
  const std::string& error() const { return error_; }
  std::int64_t frames() const { return frames_; }

 private:
  struct Encoder;
  GifRecorder(std::unique_ptr<Encoder> encoder, std::string path, std::int64_t turnsPerFrame);
  void AddFrame(const machine::Picture& picture);
  void Close();

  std::unique_ptr<Encoder> encoder_;
  std::string path_;
  std::int64_t turnsPerFrame_;
  std::unique_ptr<machine::Picture> shown_;    // what the frames so far add up to
  std::unique_ptr<machine::Picture> current_;  // the screen now
  std::int64_t frames_ = 0;
  std::string error_;
};

}  // namespace veldrim::capture
