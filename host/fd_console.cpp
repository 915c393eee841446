#include "host/fd_console.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "host/pipe.h"
#include "host/report.h"

namespace veldrim::host {

bool IsRedirected(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return false;
  return S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode);
}

FdConsole::FdConsole(int inputFd, int outputFd)
    : FdConsole(ConsoleStream{inputFd, IsRedirected(inputFd), false, "standard input"},
                ConsoleStream{outputFd, IsRedirected(outputFd), false, "standard output"}) {}

FdConsole::FdConsole(ConsoleStream input, ConsoleStream output)
    : input_(std::move(input)), output_(std::move(output)) {
  MakePipe(wakeRead_, wakeWrite_);
}

FdConsole::~FdConsole() {
  if (input_.owned) CloseFd(input_.fd);
  if (output_.owned) CloseFd(output_.fd);
  CloseFd(wakeRead_);
  CloseFd(wakeWrite_);
}

int FdConsole::ReadOne() {
  unsigned char c = 0;
  for (;;) {
    const ssize_t got = read(input_.fd, &c, 1);
    if (got == 1) return c;
    if (got < 0 && errno == EINTR) continue;
    // A stream opened without blocking has nothing to read yet.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return kNotReady;
    return kEnd;  // the end, or an input that cannot be read: both end the program the same way
  }
}

int FdConsole::PollInputChar() {
  if (interrupted_.load(std::memory_order_acquire)) return kEnd;
  pollfd ready{input_.fd, POLLIN, 0};
  const int got = poll(&ready, 1, 0);
  if (got == 0 || (got < 0 && errno == EINTR)) return kNotReady;
  if (got < 0) return kEnd;
  // The input is readable, at its end, or failed; the read tells which.
  return ReadOne();
}

int FdConsole::ReadInputChar() {
  for (;;) {
    if (interrupted_.load(std::memory_order_acquire)) return kEnd;
    std::array<pollfd, 2> fds{{{input_.fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}}};
    const int got = poll(fds.data(), wakeRead_ >= 0 ? 2 : 1, -1);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return kEnd;
    if (fds[1].revents != 0) return kEnd;
    if (fds[0].revents == 0) continue;
    const int c = ReadOne();
    if (c != kNotReady) return c;
  }
}

void FdConsole::Interrupt() {
  interrupted_.store(true, std::memory_order_release);
  const unsigned char byte = 1;
  if (wakeWrite_ >= 0) [[maybe_unused]]
    const ssize_t put = write(wakeWrite_, &byte, 1);
}

void FdConsole::Write(std::string_view text) {
  if (!writeError_.empty()) return;
  while (!text.empty()) {
    const ssize_t put = write(output_.fd, text.data(), text.size());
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
