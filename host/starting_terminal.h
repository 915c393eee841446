#pragma once
// The terminal the program was started from: one key read from it in raw mode without echo, its
// modes put back exactly as they were on every way out, even by a fatal signal.

#include <atomic>
#include <cstdint>
#include <optional>

namespace veldrim::host {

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

}  // namespace veldrim::host
