// veldrim: the program on the machine that the command line chooses.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <new>
#include <system_error>

#include "app/options.h"
#include "app/runs.h"
#include "host/report.h"

namespace {

// A closed standard stream gets a stand-in that fails as the closed one did, so that no file the
// program opens takes its number and receives what was meant for the stream.
void KeepStandardStreamsTaken() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int standIn = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (standIn >= 0 && standIn != fd) {
      dup2(standIn, fd);
      close(standIn);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace veldrim;
  // A reader that goes away (as with | head -n 1) must not end the run. The write then fails, and
  // the failure is said once.
  signal(SIGPIPE, SIG_IGN);
  // Nor must a file that grows past the size limit (ulimit -f): its write fails with "File too
  // large", and that file is said to have failed.
  signal(SIGXFSZ, SIG_IGN);
  KeepStandardStreamsTaken();
  // No memory or no thread to be had ends the program in one line. On the way out every file being
  // made is given up, so the old ones stay and no temporary is left.
  try {
    const app::ParsedOptions parsed = app::ParseOptions(argc, argv);
    if (parsed.exitCode) return *parsed.exitCode;
    if (parsed.options.headless) return app::RunHeadless(parsed.options);
    if (parsed.options.IsSaver()) return app::RunSaver(parsed.options);
    return app::RunInWindow(parsed.options);
  } catch (const std::bad_alloc&) {
    host::ReportFailure("out of memory");
  } catch (const std::system_error& error) {
    host::ReportFailure("the system refused a thread or a lock", error.code().message());
  }
  return 1;
}
