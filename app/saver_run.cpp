// The screensaver's run on X: scene after scene in one window of another X client's, until a signal
// or the window's end.

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/runs.h"
#include "app/saver_scenes.h"
#include "app/window_id.h"
#include "host/report.h"
#include "host/x11/saver_display.h"
#include "runtime/shown_text.h"

namespace veldrim::app {

namespace {

// The window to draw into: the one named by --window-id; with --root, the one a screensaver daemon
// names, else (nothing) the virtual root.
std::optional<std::uint32_t> TargetWindow(const Options& options) {
  if (options.windowId) return options.windowId;
  const char* named = std::getenv("XSCREENSAVER_WINDOW");
  if (named == nullptr || named[0] == '\0') return std::nullopt;
  if (auto id = ParseWindowId(named)) return id;
  host::ReportFailure("XSCREENSAVER_WINDOW is no window id",
                      "'" + runtime::ShownText(named) + "'; drawing on the root");
  return std::nullopt;
}

}  // namespace

int RunSaver(const Options& options) {
  return RunSaverScenes(options, [&options](std::string& error) {
    host::XSaverDisplay::Settings settings;
    settings.window = TargetWindow(options);
    if (options.scaling == "integer") settings.scaling = host::Scaling::Integer;
    return std::unique_ptr<host::SaverDisplay>(host::XSaverDisplay::Open(settings, error));
  });
}

}  // namespace veldrim::app
