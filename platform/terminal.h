#pragma once
// The terminal the program was started from: one key read from it in raw mode without echo, its
// modes put back exactly as they were on every way out, and the terminating signals turned into
// calls on a thread of their own, where anything may be done.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

namespace veldrim::platform {

class StartingTerminal {
 public:
  explicit StartingTerminal(int inputFd = 0);
  ~StartingTerminal();
  StartingTerminal(const StartingTerminal&) = delete;
  StartingTerminal& operator=(const StartingTerminal&) = delete;

  bool IsTerminal() const;
  // One key as the terminal sends it (its first byte), waiting for it with the terminal in raw
  // mode without echo; the modes are restored before it returns. Nothing when the input is no
  // terminal, reading fails, or Interrupt was called.
  std::optional<std::uint8_t> ReadKey();
  // Ends a ReadKey in progress and makes every later one return nothing. Any thread may call it.
  void Interrupt();

 private:
  int inputFd_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::atomic<bool> interrupted_{false};
};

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

}  // namespace veldrim::platform
