#include "host/report.h"

#include <cerrno>
#include <limits>
#include <new>
#include <string>

#include "host/os/descriptor.h"
#include "runtime/shown_text.h"

namespace veldrim::host {

void ReportFailure(std::string_view what, std::string_view detail) {
  std::string line;
  try {
    // Whatever outside text reached the line unescaped is escaped here, so that no message of ours
    // ever acts on the terminal. Text quoted through ShownText already passes unchanged.
    constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();
    line = "veldrim: ";
    line += runtime::ShownText(what, kWhole);
    if (!detail.empty()) {
      line += ": ";
      line += runtime::ShownText(detail, kWhole);
    }
    line += '\n';
  } catch (const std::bad_alloc&) {
    // With no memory for the line, the fault that it would have said is most likely that one too.
    line.clear();
  }
  // The whole line goes in one write where it can, so that another thread's output does not tear
  // it.
  std::string_view rest = line.empty() ? std::string_view("veldrim: out of memory\n") : line;
  while (!rest.empty()) {
    const long put = os::WriteSome(2, rest.data(), rest.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace veldrim::host
