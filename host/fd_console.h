#pragma once
// The console on the standard input and output file descriptors.
// A stream counts as redirected when it is a regular file or a pipe. Anything else (a terminal, the
// null device, or a socket, which desktop launchers give) is the console, so that a program started
// from a desktop menu still shows its text on its screen. A host may also decide this for itself: a
// headless run keeps the console whatever the streams are wired to, unless it is told to read or
// write a file.

#include <atomic>
#include <string>
#include <string_view>

#include "machine/console.h"

namespace veldrim::host {

// Whether `fd` is a regular file or a pipe, which makes it a redirected stream.
bool IsRedirected(int fd);

struct ConsoleStream {
  int fd = -1;
  bool redirected = false;
  bool owned = false;  // closed with the console
  std::string name;    // named in a failure: "standard output" or the file's path
};

class FdConsole final : public machine::Console {
 public:
  // Uses the streams as they are wired, each redirected or not by what it is.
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
  // Writes the text to the output. The first failure is reported once on standard error, as
  // "veldrim: cannot write to NAME: reason", and later text is dropped.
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
