#pragma once
// The screensaver's display on Windows: its own window over every monitor, or a child of the
// settings' preview pane, and the thread that shows the machine's screen in it.
// The thread owns the window and its messages. At most 60 times a second, and only when the screen
// changed, it draws the changed pixels, scaled to the window's size, with GDI. Over the monitors
// the window is topmost, hides the cursor and ends the saver on a key, a click or the mouse moved
// more than a few pixels, as the system expects of a saver; in the preview pane it takes no input,
// and ends when the pane goes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "host/picture/layout.h"
#include "host/saver_display.h"

namespace veldrim::host {

class WinSaverDisplay final : public SaverDisplay {
 public:
  struct Settings {
    // The window whose client area the saver fills, as its child (the preview pane's handle);
    // without one, the whole virtual screen.
    std::optional<std::uintptr_t> parent;
    Scaling scaling = Scaling::Sharp;
  };

  // Makes the window and starts its thread. Gives nothing, with the reason in `error`, when the
  // parent is no window or the system refuses the window.
  static std::unique_ptr<WinSaverDisplay> Open(const Settings& settings, std::string& error);
  ~WinSaverDisplay() override;

 private:
  struct Window;
  explicit WinSaverDisplay(const Settings& settings);

  std::unique_ptr<Window> window_;
  std::thread thread_;
};

}  // namespace veldrim::host
