#pragma once
// The terminating signals turned into calls on a thread of their own, where anything may be done.

#include <functional>
#include <thread>

namespace veldrim::host {

// SIGINT, SIGTERM and SIGHUP, each handed to `onSignal` on the watch's own thread. One watch at a
// time; the previous handlers come back when it is destroyed.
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
