#pragma once
// The terminal that the program was started from, for reading one key from it.
// The key is read in raw mode without echo. The terminal's modes are put back exactly as they were
// on every way out, even on a fatal signal.

#include <atomic>
#include <cstdint>
#include <optional>

namespace veldrim::os {

class StartingTerminal {
 public:
  explicit StartingTerminal(int inputFd = 0);
  ~StartingTerminal();
  StartingTerminal(const StartingTerminal&) = delete;
  StartingTerminal& operator=(const StartingTerminal&) = delete;

  bool IsTerminal() const;
  // Waits for one key with the terminal in raw mode without echo, and gives the key's first byte as
  // the terminal sends it. The modes are restored before it returns. Gives nothing when the input
  // is no terminal, reading fails, or Interrupt was called.
  std::optional<std::uint8_t> ReadKey();
  // Ends a ReadKey in progress and makes every later one return nothing. Any thread may call it.
  void Interrupt();

 private:
  int inputFd_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::atomic<bool> interrupted_{false};
};

}  // namespace veldrim::os
