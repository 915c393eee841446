#pragma once
// Turns the terminating signals into calls on a thread of their own.
// Unlike a signal handler, that thread may do anything.

#include <functional>
#include <thread>

namespace veldrim::host {

// Hands SIGINT, SIGTERM and SIGHUP to `onSignal`, on the watch's own thread. Only one watch may
// live at a time. The previous handlers come back when it is destroyed.
class SignalWatch {
 public:
  explicit SignalWatch(std::function<void(int)> onSignal);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  void Watch();

  std::function<void(int)> onSignal_;
  int pipeRead_ = -1;
  int pipeWrite_ = -1;
  std::thread thread_;
};

}  // namespace veldrim::host
