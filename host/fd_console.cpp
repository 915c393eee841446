#include "host/fd_console.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace veldrim::host {

bool IsRedirected(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return false;
  return S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode);
}

FdConsole::FdConsole(int inputFd, int outputFd)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      inputIsConsole_(!IsRedirected(inputFd)),
      outputIsConsole_(!IsRedirected(outputFd)) {}

int FdConsole::ReadInputChar() {
  unsigned char c = 0;
  for (;;) {
    const ssize_t got = read(inputFd_, &c, 1);
    if (got == 1) return c;
    if (got < 0 && errno == EINTR) continue;
    return -1;  // the end, or an input that cannot be read: both end the program the same way
  }
}

void FdConsole::Write(std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = write(outputFd_, text.data(), text.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return;  // a closed or full output loses the text but must not stop the program
    }
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace veldrim::host
