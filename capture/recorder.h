#pragma once
// A recording of the run's screen, whatever its format, as the run's outputs hold it.

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "capture/output_file.h"
#include "capture/recording_format.h"
#include "machine/sound_sink.h"
#include "machine/turn_observer.h"
#include "runtime/shown_text.h"

namespace veldrim::capture {

// Frames a second of emulated time in every recording: a GIF's delays are whole hundredths of a
// second, and 50 a second keeps the faces' steps small enough to follow.
inline constexpr int kRecordingFramesPerSecond = 50;

// Which key polls take frames. Frame k (from 0) is taken at the first key poll at or past the turn
// where k + 1 fiftieths of a second have passed: every 40th turn at the nominal 2000 turns a
// second, and at a speed that fifty does not divide, now one turn more and now one less, so that
// the frames keep to the emulated time and to the sound. Below 50 turns a second a poll takes
// several frames.
class FrameSchedule {
 public:
  explicit FrameSchedule(std::int64_t turnsPerSecond)
      : turnsPerSecond_(turnsPerSecond < 1 ? 1 : turnsPerSecond) {}
  // How many frames fall due at the key poll of `turn`.
  int DueAt(std::int64_t turn) {
    int due = 0;
    while (turn >= NextTurn()) {
      ++taken_;
      ++due;
    }
    return due;
  }

 private:
  // The turn of frame taken_: ceil((taken_ + 1) * turnsPerSecond / 50), without overflow.
  std::int64_t NextTurn() const {
    const std::int64_t frames = taken_ + 1;
    const std::int64_t whole = frames / kRecordingFramesPerSecond * turnsPerSecond_;
    const std::int64_t part = frames % kRecordingFramesPerSecond * turnsPerSecond_;
    return whole + (part + kRecordingFramesPerSecond - 1) / kRecordingFramesPerSecond;
  }

  std::int64_t turnsPerSecond_;
  std::int64_t taken_ = 0;
};

// How long a wait for a key lasts in a recording. The emulated time stands still while the program
// waits, but its viewer saw the picture all that time: the farewell line, the credit, a pause.
struct KeyWaitHold {
  std::chrono::milliseconds length{2000};  // the hold; on the wall clock, the most it lasts
  bool wallClock = false;                  // as long as the wait lasted, up to `length`
};

// Frames at a steady rate of emulated time: the screen at the key poll of the turn where each
// fiftieth of a second of emulated time is reached, and the final picture at the end. Each wait for
// a key holds its picture as KeyWaitHold says, with silence in the sound. A format with sound takes
// the speaker's samples of the same run through sound(), in step with the frames.
class Recorder : public machine::TurnObserver {
 public:
  // Takes the frames that fall due at this turn's key poll.
  void OnTurn(std::int64_t turn, const machine::Screen& screen) final;
  // Takes the final picture as the last frame and closes the file.
  void OnEnd(const machine::Picture& finalPicture) final;
  // Keeps the picture of the wait, and when it ends, adds its hold.
  void OnKeyWaitBegin(const machine::Screen& screen) final;
  void OnKeyWaitEnd() final;
  void SetKeyWaitHold(KeyWaitHold hold) { hold_ = hold; }
  // Calls `onFailure` with the failure ("PATH: reason") when a frame cannot be written, once the
  // recording has stopped and its file was given up. That happens on the program's thread, at the
  // turn of the failed write.
  void SetOnFailure(std::function<void(const std::string&)> onFailure) {
    onFailure_ = std::move(onFailure);
  }
  // Adds one frame of the picture, as OnTurn does every few turns; the benchmarks call it too.
  virtual void AddFrame(const machine::Picture& picture) = 0;
  // Ends the file and puts it in place. OnEnd calls it after the last frame.
  virtual void Close() = 0;
  // The first failure, as "PATH: reason". It is empty when the recording is complete.
  const std::string& error() const { return error_; }
  // The frames written so far.
  std::int64_t frames() const { return frames_; }
  // Where the run's sound goes into the recording; nullptr for a format without sound.
  virtual machine::SoundSink* sound() { return nullptr; }

 protected:
  // Records into the prepared file, taking frames on the emulated time of `turnsPerSecond`.
  Recorder(OutputFile file, std::int64_t turnsPerSecond);

  // Keeps the first failure, with the file's path before its reason.
  void Fail(std::string_view reason) {
    if (error_.empty()) error_ = runtime::ShownText(file_.path()) + ": " + std::string(reason);
  }
  bool failed() const { return !error_.empty(); }
  void CountFrame() { ++frames_; }
  // Puts the file in place when the recording is whole, and gives it up otherwise.
  void FinishFile() { file_.Finish(error_); }
  // Marks the recording failed when a failure (no memory, no thread) unwinds the run: such a run is
  // not whole, and neither is its recording, so the target keeps what it held. A format's
  // destructor calls it before it closes.
  void FailIfUnwinding() {
    if (std::uncaught_exceptions() > 0) Fail("the run failed");
  }

 private:
  // Ends a recording whose frame failed at once, rather than at the end of the run.
  void StopIfFailed();

  FrameSchedule schedule_;
  std::unique_ptr<machine::Picture> current_;  // a copy of the screen now
  KeyWaitHold hold_;
  std::chrono::steady_clock::time_point waitBegan_{};
  std::function<void(const std::string&)> onFailure_;
  bool stopped_ = false;
  OutputFile file_;
  std::int64_t frames_ = 0;
  std::string error_;
};

// What a recording says of how it was made, in its metadata: the program that made it, and the
// options that reproduce its run (the start time and the keys), so that a clip passed on can be
// made again exactly.
struct RecordingTags {
  std::string title;    // the program and its version
  std::string comment;  // the options that reproduce the run, as the command line takes them
  // The one text of a format that has no fields for them (a GIF's comment): both, a line each.
  std::string Text() const { return title + "\n" + comment; }
};

struct RecorderSettings {
  RecordingFormat format = RecordingFormat::Gif;
  std::int64_t turnsPerSecond = 2000;  // of emulated time, which the frames keep to
  int scale = 1;  // the whole factor the screen is enlarged by, for the formats of FFmpeg
  KeyWaitHold hold;
  RecordingTags tags;
};

// Starts a recording into the prepared file, in the format its settings name. Gives nothing, with
// the reason in `error`, when it cannot be started: the file cannot be written, or an encoder it
// needs is missing.
std::unique_ptr<Recorder> StartRecording(OutputFile file, const RecorderSettings& settings,
                                         std::string& error);

}  // namespace veldrim::capture
