#include "capture/file_printer.h"

#include <cerrno>
#include <cstring>

namespace veldrim::capture {

FilePrinter::~FilePrinter() {
  if (file_) std::fclose(file_);
}

void FilePrinter::Fail(const char* what) {
  if (!failed_ && report_) {
    report_(path_ + ": cannot " + what + " it: " + std::strerror(errno));
  }
  failed_ = true;
}

void FilePrinter::Print(std::string_view text) {
  if (failed_) return;
  // The file is opened only when the first text is printed, so that a run that never prints leaves
  // no file behind.
  if (!file_) {
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) return Fail("open");
  }
  // Each text is flushed at once, so that the printer copy is kept even if the program is killed
  // later.
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
    Fail("write");
  }
}

}  // namespace veldrim::capture
