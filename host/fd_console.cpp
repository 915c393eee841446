#include "host/fd_console.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <span>
#include <utility>

#include "host/os/descriptor.h"
#include "host/os/pipe.h"
#include "host/report.h"

namespace veldrim::host {

bool IsRedirected(int fd) {
  const os::FileKind kind = os::KindOf(fd);
  return kind == os::FileKind::Regular || kind == os::FileKind::Fifo;
}

FdConsole::FdConsole(int inputFd, int outputFd)
    : FdConsole(ConsoleStream{inputFd, IsRedirected(inputFd), false, "standard input"},
                ConsoleStream{outputFd, IsRedirected(outputFd), false, "standard output"}) {}

FdConsole::FdConsole(ConsoleStream input, ConsoleStream output)
    : input_(std::move(input)), output_(std::move(output)) {
  os::MakePipe(wakeRead_, wakeWrite_);
}

FdConsole::~FdConsole() {
  if (input_.owned) os::CloseFd(input_.fd);
  if (output_.owned) os::CloseFd(output_.fd);
  os::CloseFd(wakeRead_);
  os::CloseFd(wakeWrite_);
}

int FdConsole::ReadOne() {
  unsigned char c = 0;
  for (;;) {
    const long got = os::ReadSome(input_.fd, &c, 1);
    if (got == 1) return c;
    if (got < 0 && errno == EINTR) continue;
    // A stream opened without blocking has nothing to read yet.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return kNotReady;
    return kEnd;  // the end, or an input that cannot be read: both end the program the same way
  }
}

int FdConsole::PollInputChar() {
  if (interrupted_.load(std::memory_order_acquire)) return kEnd;
  const int fds[] = {input_.fd};
  bool ready[] = {false};
  const int got = os::WaitForInput(fds, ready, std::chrono::nanoseconds(0));
  if (got == 0 || (got < 0 && errno == EINTR)) return kNotReady;
  if (got < 0) return kEnd;
  // The input is readable, at its end, or failed; the read tells which.
  return ReadOne();
}

int FdConsole::ReadInputChar() {
  for (;;) {
    if (interrupted_.load(std::memory_order_acquire)) return kEnd;
    const std::array<int, 2> fds{input_.fd, wakeRead_};
    std::array<bool, 2> ready{};
    const int got = os::WaitForInput(std::span(fds).first(wakeRead_ >= 0 ? 2 : 1), ready,
                                     std::chrono::nanoseconds(-1));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return kEnd;
    if (ready[1]) return kEnd;
    if (!ready[0]) continue;
    const int c = ReadOne();
    if (c != kNotReady) return c;
  }
}

void FdConsole::Interrupt() {
  interrupted_.store(true, std::memory_order_release);
  const unsigned char byte = 1;
  if (wakeWrite_ >= 0) [[maybe_unused]]
    const long put = os::WriteSome(wakeWrite_, &byte, 1);
}

void FdConsole::Write(std::string_view text) {
  if (!writeError_.empty()) return;
  while (!text.empty()) {
    const long put = os::WriteSome(output_.fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // The output is closed or full, or it is a pipe whose reader has gone. The text is lost, the
      // program goes on, and the user hears of it once.
      const std::string reason = put < 0 ? std::strerror(errno) : "nothing written";
      writeError_ = output_.name + ": " + reason;
      ReportFailure("cannot write to " + output_.name, reason);
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace veldrim::host
