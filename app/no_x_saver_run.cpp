// The X screensaver's run on a system without X, where the screensaver is a program of its own.

#include "app/runs.h"
#include "host/report.h"

namespace veldrim::app {

int RunSaver(const Options&) {
  host::ReportFailure(
      "--root and --window-id draw on X; on Windows the screensaver is veldrim.scr");
  return 2;
}

}  // namespace veldrim::app
