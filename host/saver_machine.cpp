/*
 * Ties each scene's machine to the saver's display, and sleeps through its key waits until a quit
 * is asked for.
 */
#include "host/saver_display.h"

#include <utility>

namespace veldrim::host {

void SaverDisplay::Attach(HostMachine& machine) {
  std::lock_guard lock(mutex_);
  attached_ = &machine;
  newScreen_ = true;
  if (HasEnded()) machine.RequestQuit();
}

void SaverDisplay::Detach() {
  std::lock_guard lock(mutex_);
  attached_ = nullptr;
}

void SaverDisplay::End() {
  // The flag is set before the lock is taken: a machine attaching meanwhile either sees it in
  // Attach or is found here, so none misses the quit.
  ended_.store(true, std::memory_order_release);
  std::lock_guard lock(mutex_);
  if (attached_ != nullptr) attached_->RequestQuit();
}

SaverMachine::SaverMachine(std::unique_ptr<machine::Console> console, RunSettings settings,
                           SaverDisplay& display, std::unique_ptr<machine::Speaker> speaker)
    : HostMachine(std::move(console), std::move(settings)),
      display_(display),
      speaker_(std::move(speaker)) {
  SetSpeaker(*speaker_);
  display_.Attach(*this);
}

SaverMachine::~SaverMachine() {
  // Detach waits for a WithScreen call under way, so the display is done with the screen before
  // the machine goes.
  display_.Detach();
}

bool SaverMachine::WaitForKeyEvent(KeyWait) {
  std::unique_lock lock(mutex_);
  quit_.wait(lock, [this] { return IsQuitting(); });
  return true;
}

void SaverMachine::WakeKeyWait() {
  // Taking the lock orders the notification after the waiter's check, so that no wake-up is lost.
  { std::lock_guard lock(mutex_); }
  quit_.notify_all();
}

}  // namespace veldrim::host
