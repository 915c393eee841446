#pragma once
// The machine of one scene of the screensaver, shown in the saver's window.
// It has no keys of its own: the daemon owns the keyboard, so nothing a user types reaches the
// program, and only the script's keys do. Its waits last until the run is asked to end, by a signal
// or because the window went away, so a run that waits for a key holds its last picture.

#include <condition_variable>
#include <memory>
#include <mutex>

#include "host/host_machine.h"
#include "host/x11/saver_display.h"

namespace veldrim::host {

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
