#pragma once
// Standard input and output on file descriptors. A stream is redirected when it is a regular file
// or a pipe; anything else (a terminal, the null device, a socket, as desktop launchers give) is
// the console, so that a program started from a desktop menu still shows its text on its screen.
// A host may also decide it for itself: a headless run keeps the console whatever the streams are
// wired to, unless told to read or write a file.

#include <atomic>
#include <string>
#include <string_view>

#include "machine/console.h"

namespace veldrim::host {

bool IsRedirected(int fd);

struct ConsoleStream {
  int fd = -1;
  bool redirected = false;
  bool owned = false;  // closed with the console
  std::string name;    // for a failure: "standard output" or the file's path
};

class FdConsole final : public machine::Console {
 public:
  // The streams as they are wired: each redirected or not by what it is.
  explicit FdConsole(int inputFd = 0, int outputFd = 1);
  FdConsole(ConsoleStream input, ConsoleStream output);
  ~FdConsole() override;
  FdConsole(const FdConsole&) = delete;
  FdConsole& operator=(const FdConsole&) = delete;

  bool InputIsConsole() const override { return !input_.redirected; }
  bool OutputIsConsole() const override { return !output_.redirected; }
  int PollInputChar() override;
  int ReadInputChar() override;
  void Interrupt() override;
  // The first failure is said once on standard error ("veldrim: cannot write to NAME: reason");
  // later text is dropped.
  void Write(std::string_view text) override;

  // The first write failure, "" when none.
  const std::string& writeError() const { return writeError_; }

 private:
  int ReadOne();

  ConsoleStream input_;
  ConsoleStream output_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::atomic<bool> interrupted_{false};
  std::string writeError_;
};

}  // namespace veldrim::host
