#include "host/report.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace veldrim::host {

void ReportFailure(std::string_view what, std::string_view detail) {
  std::string line = "veldrim: ";
  line += what;
  if (!detail.empty()) {
    line += ": ";
    line += detail;
  }
  line += '\n';
  // The whole line goes in one write where it can, so that another thread's output does not tear
  // it.
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t put = write(2, rest.data(), rest.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace veldrim::host
