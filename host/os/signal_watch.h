#pragma once
// Turns the terminating signals into calls on a thread of their own.
// Unlike a signal handler, that thread may do anything.

#include <functional>
#include <thread>

namespace veldrim::os {

// Hands SIGINT, SIGTERM and SIGHUP to `onSignal`, on the watch's own thread. Only one watch may
// live at a time. The previous handlers come back when it is destroyed. Signals held back before
// (HoldSignals) reach the watch as it starts, and it lets them through from then on.
class SignalWatch {
 public:
  explicit SignalWatch(std::function<void(int)> onSignal);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Holds the watched signals back on the calling thread (and the threads it starts later) until a
  // watch starts, so that one that comes before is answered by the watch and not by the default
  // end, which would leave the temporaries of the files being made.
  static void HoldSignals();
  // From now on a signal also cuts short a blocking call of the thread it reaches (an open of a
  // FIFO with no reader, a write to a full pipe), which then fails with EINTR. While a run's files
  // are written, a signal is the user's way to stop waiting for a reader that may never come.
  void InterruptWaits();

 private:
  void Watch();
  void Install(int flags);

  std::function<void(int)> onSignal_;
  int pipeRead_ = -1;
  int pipeWrite_ = -1;
  std::thread thread_;
};

}  // namespace veldrim::os
