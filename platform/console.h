#pragma once
// Standard input and output. A stream is redirected when it is a regular file or a pipe; anything
// else (a terminal, the null device, a socket, as desktop launchers give) is the console, so that a
// program started from a desktop menu still shows its text on its screen.

#include <string_view>

namespace veldrim::platform {

bool IsRedirected(int fd);

class Console {
 public:
  explicit Console(int inputFd = 0, int outputFd = 1);

  bool InputIsConsole() const { return inputIsConsole_; }
  bool OutputIsConsole() const { return outputIsConsole_; }

  // One character of the standard input, waiting for it; -1 at its end.
  int ReadInputChar();
  void Write(std::string_view text);

 private:
  int inputFd_;
  int outputFd_;
  bool inputIsConsole_;
  bool outputIsConsole_;
};

}  // namespace veldrim::platform
