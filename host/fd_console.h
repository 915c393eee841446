#pragma once
// Standard input and output on file descriptors. A stream is redirected when it is a regular file
// or a pipe; anything else (a terminal, the null device, a socket, as desktop launchers give) is
// the console, so that a program started from a desktop menu still shows its text on its screen.

#include <string_view>

#include "machine/console.h"

namespace veldrim::host {

bool IsRedirected(int fd);

class FdConsole final : public machine::Console {
 public:
  explicit FdConsole(int inputFd = 0, int outputFd = 1);

  bool InputIsConsole() const override { return inputIsConsole_; }
  bool OutputIsConsole() const override { return outputIsConsole_; }
  int ReadInputChar() override;
  void Write(std::string_view text) override;

 private:
  int inputFd_;
  int outputFd_;
  bool inputIsConsole_;
  bool outputIsConsole_;
};

}  // namespace veldrim::host
