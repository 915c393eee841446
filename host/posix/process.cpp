#include "host/os/process.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace veldrim::os {

void PrepareProcess() {
  // A reader that goes away (as with | head -n 1) must not end the run. The write then fails, and
  // the failure is said once.
  signal(SIGPIPE, SIG_IGN);
  // Nor must a file that grows past the size limit (ulimit -f): its write fails with "File too
  // large", and that file is said to have failed.
  signal(SIGXFSZ, SIG_IGN);
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int standIn = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (standIn >= 0 && standIn != fd) {
      dup2(standIn, fd);
      close(standIn);
    }
  }
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // The arguments are bytes, as the user's locale wrote them: UTF-8 on every current system.
  return std::vector<std::string>(argv, argv + argc);
}

std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string_view program(path, static_cast<std::size_t>(length));
  const std::size_t slash = program.rfind('/');
  return slash == std::string_view::npos ? "." : std::string(program.substr(0, slash));
}

}  // namespace veldrim::os
