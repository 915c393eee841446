#include "capture/file_printer.h"

#include <cerrno>
#include <cstring>

#include "capture/output_file.h"
#include "host/os/descriptor.h"
#include "runtime/shown_text.h"

namespace veldrim::capture {

FilePrinter::~FilePrinter() {
  if (file_) std::fclose(file_);
}

void FilePrinter::Fail(const char* what, const std::string& reason) {
  if (!failed_ && report_)
    report_(runtime::ShownText(path_) + ": cannot " + what + " it: " + reason);
  failed_ = true;
}

void FilePrinter::Print(std::string_view text) {
  if (failed_) return;
  // The file is opened only when the first text is printed, so that a run that never prints leaves
  // no file behind.
  if (!file_) {
    // Checked again as it is opened: the check at the start of the run was long ago.
    std::string error;
    const int fd = capture::OpenAppended(path_, error);
    if (fd < 0) {
      // Opened without waiting, a FIFO with no reader gives "No such device or address".
      const bool noReader = errno == ENXIO;
      const std::string named = runtime::ShownText(path_) + ": ";
      if (error.starts_with(named)) error.erase(0, named.size());
      return Fail("open", error + (noReader ? " (a FIFO that nothing reads)" : ""));
    }
    file_ = os::OpenStream(fd, "a");
    if (!file_) {
      const int code = errno;
      os::Close(fd);
      return Fail("open", std::strerror(code));
    }
  }
  // Each text is flushed at once, so that the printer copy is kept even if the program is killed
  // later.
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
    Fail("write", std::strerror(errno));
  }
}

}  // namespace veldrim::capture
