#pragma once
// The window a screensaver draws into, made by another X client, the thread that shows the
// machine's screen in it, and the machine of each scene shown there.
// The thread is the hardware: at most 60 times a second it sends the window only the pixels that
// changed, scaled to the window's size, and it follows the window's exposures, size and end. While
// the window is unmapped or wholly covered it sends nothing, and all of the picture once it shows.
// It lives across the runs of the program, so that each new scene is drawn in the same window. It
// takes no input from the window: the daemon that made it owns the keyboard.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "host/host_machine.h"
#include "host/picture/layout.h"
#include "machine/changed_areas.h"

namespace veldrim::host {

class SaverPicture;

class SaverDisplay {
 public:
  struct Settings {
    // The window to draw into. Without one, the screen's virtual root: the window named by a
    // __SWM_VROOT property on a child of the root, else the root itself.
    std::optional<std::uint32_t> window;
    Scaling scaling = Scaling::Sharp;
  };

  // Connects to the X server of $DISPLAY and takes the window. Gives nothing, with the reason in
  // `error`, when there is no server, no such window, or the window's visual is not true colour.
  static std::unique_ptr<SaverDisplay> Open(const Settings& settings, std::string& error);
  ~SaverDisplay();
  SaverDisplay(const SaverDisplay&) = delete;
  SaverDisplay& operator=(const SaverDisplay&) = delete;

  // Shows the screen of `machine`, on the display's thread, until Detach. The machine must outlive
  // its attachment. A machine attached after End is asked to quit at once.
  void Attach(HostMachine& machine);
  void Detach();
  // Ends the saver: the attached machine is asked to quit, and so is any later one. Any thread may
  // call it.
  void End();
  // Whether the saver has ended: by End, or because the window or the server went away.
  bool HasEnded() const { return ended_.load(std::memory_order_acquire); }

 private:
  struct Connection;
  explicit SaverDisplay(std::unique_ptr<Connection> connection, Scaling scaling);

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

  std::mutex mutex_;  // guards the attached machine, and its screen while it is read
  HostMachine* attached_ = nullptr;
  bool newScreen_ = false;
  std::atomic<bool> ended_{false};
  std::atomic<bool> stopping_{false};  // the display's thread is to stop
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::thread thread_;
};

// The machine of one scene of the screensaver, shown in the saver's window.
// It has no keys of its own: the daemon owns the keyboard, so nothing a user types reaches the
// program, and only the script's keys do. Its waits last until the run is asked to end, by a signal
// or because the window went away, so a run that waits for a key holds its last picture.
class SaverMachine final : public HostMachine {
 public:
  // Shown on `display` from construction to destruction.
  SaverMachine(std::unique_ptr<machine::Console> console, RunSettings settings,
               SaverDisplay& display, std::unique_ptr<machine::Speaker> speaker);
  ~SaverMachine() override;

 protected:
  // The window is there already, and stays as the program leaves it.
  bool OpenDisplay() override { return true; }
  void RestoreDisplay() override {}
  bool WaitForKeyEvent(KeyWait wait) override;
  void WakeKeyWait() override;

 private:
  SaverDisplay& display_;
  std::unique_ptr<machine::Speaker> speaker_;
  std::mutex mutex_;
  std::condition_variable quit_;
};

}  // namespace veldrim::host
