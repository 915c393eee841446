// The window and screensaver runs of a build without SDL.

#include "app/runs.h"
#include "host/report.h"

namespace veldrim::app {

int RunInWindow(const Options&) {
  host::ReportFailure("built without a window; use --headless");
  return 2;
}

int RunSaver(const Options&) {
  host::ReportFailure("built without a window, so there is no screensaver; use --headless");
  return 2;
}

}  // namespace veldrim::app
