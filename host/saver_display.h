#pragma once
// The display a screensaver draws its scenes on, whatever shows it, and the machine of each scene.
// A display lives across the scenes, so that each new one is drawn in the same place; each backend
// (X's windows, Windows' saver window) shows the attached machine's screen on a thread of its own
// and ends the saver when its window goes or, where the saver owns its input, on the user's move.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include "host/host_machine.h"
#include "machine/screen.h"

namespace veldrim::host {

class SaverDisplay {
 public:
  SaverDisplay() = default;
  virtual ~SaverDisplay() = default;
  SaverDisplay(const SaverDisplay&) = delete;
  SaverDisplay& operator=(const SaverDisplay&) = delete;

  // Shows the screen of `machine`, on the display's thread, until Detach. The machine must outlive
  // its attachment. A machine attached after End is asked to quit at once.
  void Attach(HostMachine& machine);
  void Detach();
  // Ends the saver: the attached machine is asked to quit, and so is any later one. Any thread may
  // call it.
  void End();
  // Whether the saver has ended: by End, or because its window went away.
  bool HasEnded() const { return ended_.load(std::memory_order_acquire); }

 protected:
  // Calls `show` with the attached machine's screen, under the lock that keeps the machine
  // attached, and whether that machine is new since the last call; does nothing without one.
  template <typename Show>
  void WithScreen(Show&& show) {
    std::lock_guard lock(mutex_);
    if (attached_ == nullptr) return;
    show(attached_->screen(), std::exchange(newScreen_, false));
  }

 private:
  std::mutex mutex_;  // guards the attached machine, and its screen while it is read
  HostMachine* attached_ = nullptr;
  bool newScreen_ = false;
  std::atomic<bool> ended_{false};
};

// The machine of one scene of the screensaver, shown on the saver's display.
// It has no keys of its own: whoever owns the input ends the saver with it, so nothing a user types
// reaches the program, and only the script's keys do. Its waits last until the run is asked to end,
// by a signal or by the display, so a run that waits for a key holds its last picture.
class SaverMachine final : public HostMachine {
 public:
  // Shown on `display` from construction to destruction.
  SaverMachine(std::unique_ptr<machine::Console> console, RunSettings settings,
               SaverDisplay& display, std::unique_ptr<machine::Speaker> speaker);
  ~SaverMachine() override;

 protected:
  // The display is there already, and stays as the program leaves it.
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
