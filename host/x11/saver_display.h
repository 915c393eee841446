#pragma once
// The screensaver's display on X: a window that another X client made, and the thread that shows
// the machine's screen in it.
// The thread is the hardware: at most 60 times a second it sends the window only the pixels that
// changed, scaled to the window's size, and it follows the window's exposures, size and end. While
// the window is unmapped or wholly covered it sends nothing, and all of the picture once it shows.
// It takes no input from the window: the daemon that made it owns the keyboard.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "host/picture/layout.h"
#include "host/saver_display.h"
#include "machine/changed_areas.h"

namespace veldrim::host {

class SaverPicture;

class XSaverDisplay final : public SaverDisplay {
 public:
  struct Settings {
    // The window to draw into. Without one, the screen's virtual root: the window named by a
    // __SWM_VROOT property on a child of the root, else the root itself.
    std::optional<std::uint32_t> window;
    Scaling scaling = Scaling::Sharp;
  };

  // Connects to the X server of $DISPLAY and takes the window. Gives nothing, with the reason in
  // `error`, when there is no server, no such window, or the window's visual is not true colour.
  static std::unique_ptr<XSaverDisplay> Open(const Settings& settings, std::string& error);
  ~XSaverDisplay() override;

 private:
  struct Connection;
  explicit XSaverDisplay(std::unique_ptr<Connection> connection, Scaling scaling);

  void Serve();
  // Handles the events waiting on the connection; gives false once the window is gone.
  bool HandleEvents();
  void Present();

  std::unique_ptr<Connection> x_;
  Scaling scaling_;
  std::unique_ptr<SaverPicture> picture_;
  machine::ChangedAreaCollector collector_;
  int width_ = 0;
  int height_ = 0;
  bool whole_ = true;    // the window's pixels are lost, or it has a new size
  bool hidden_ = false;  // the window is unmapped or wholly covered, so nothing is drawn
  bool windowDestroyed_ = false;
  std::uint32_t shownVersion_ = 0;
  bool memoryReported_ = false;

  std::atomic<bool> stopping_{false};  // the display's thread is to stop
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::thread thread_;
};

}  // namespace veldrim::host
