#include "capture/file_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/shown_text.h"

namespace veldrim::capture {

FilePrinter::~FilePrinter() {
  if (file_) std::fclose(file_);
}

void FilePrinter::Fail(const char* what) {
  const int code = errno;
  if (!failed_ && report_) {
    // Opened without waiting, a FIFO with no reader gives "No such device or address".
    report_(runtime::ShownText(path_) + ": cannot " + what + " it: " + std::strerror(code) +
            (code == ENXIO ? " (a FIFO that nothing reads)" : ""));
  }
  failed_ = true;
}

void FilePrinter::Print(std::string_view text) {
  if (failed_) return;
  // The file is opened only when the first text is printed, so that a run that never prints leaves
  // no file behind.
  if (!file_) {
    // A FIFO with no reader fails the open at once rather than holding the program there, where no
    // signal could end it. Once open, the file blocks again, as a printer does.
    const int fd = open(path_.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return Fail("open");
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file_ = fdopen(fd, "a");
    if (!file_) {
      const int code = errno;
      close(fd);
      errno = code;
      return Fail("open");
    }
  }
  // Each text is flushed at once, so that the printer copy is kept even if the program is killed
  // later.
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
    Fail("write");
  }
}

}  // namespace veldrim::capture
