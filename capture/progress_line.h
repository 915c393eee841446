#pragma once
// A progress line on the terminal for a long run with a known turn count.
// It shows the turns done of the total, the rate and the time left, and with a recording the frames
// written and their rate. It is refreshed a few times a second and cleared at the end.

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "capture/recorder.h"
#include "machine/turn_observer.h"

namespace veldrim::capture {

class ProgressLine final : public machine::TurnObserver {
 public:
  // The line is shown only when `fd` is a terminal; a file or a pipe gets nothing. The recording,
  // when there is one, outlives the line.
  explicit ProgressLine(std::int64_t totalTurns, const Recorder* recording = nullptr, int fd = 2);

  void OnTurn(std::int64_t turn, const machine::Screen& screen) override;
  void OnEnd(const machine::Picture& finalPicture) override;
  bool WatchesScreen() const override { return false; }
  bool active() const { return active_; }

 private:
  using Clock = std::chrono::steady_clock;
  void Show(std::int64_t turn);
  void Clear();

  std::int64_t totalTurns_;
  const Recorder* recording_;
  int fd_;
  bool active_;
  bool shown_ = false;
  Clock::time_point start_;
  Clock::time_point nextRefresh_;
};

}  // namespace veldrim::capture
