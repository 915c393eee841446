#pragma once
// The machine on a real screen: the program runs on a thread of its own while the main thread is
// the hardware. It pumps the window's events through the keyboard handler, as the keyboard
// interrupt would, and shows the screen at the display's refresh rate; the program never waits
// for a frame. Before the window opens and after it closes, the terminal that started the program
// is the text screen.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "host/host_machine.h"
#include "host/sdl/sdl_window.h"
#include "host/starting_terminal.h"

// SDL stays out of the core, which includes this header.
struct SDL_KeyboardEvent;
union SDL_Event;

namespace veldrim::host {

class SdlMachine final : public HostMachine {
 public:
  // Without a speaker of its own the machine is silent.
  SdlMachine(std::unique_ptr<machine::Console> console, RunSettings settings, WindowOptions window,
             std::unique_ptr<machine::Speaker> speaker = nullptr);
  ~SdlMachine() override;

  // Call on the main thread: runs `program` on a thread of its own and serves as its hardware
  // until it has ended; gives its exit code.
  int Run(const std::function<int()>& program);

  machine::Speaker& speaker() override { return *speaker_; }
  // How the window was left, once the run is over; nothing when it never opened.
  const std::optional<WindowState>& windowState() const { return window_.lastState(); }
  bool EnterGraphicsMode() override;

 protected:
  void RestoreDisplay() override;
  // A key event of the window; without a window, a key of the terminal that started the program.
  bool WaitForKeyEvent(KeyWait wait) override;
  void WakeKeyWait() override;

 private:
  enum class Call : std::uint8_t { None, Open, Close };
  using SteadyClock = std::chrono::steady_clock;

  // The program's side.
  bool CallHardware(Call call);

  // The hardware's side, on the main thread.
  void Serve();
  void RunFrame();
  bool OpenWindow();
  void CloseWindow();
  void HandleEvent(const SDL_Event& event);
  void HandleKeyDown(const SDL_KeyboardEvent& key);
  void HandleKeyEvents(const std::vector<machine::KeyEvent>& events);

  // Any thread.
  void NotifyKeyEvent();

  bool stats_;
  StartingTerminal terminal_;
  std::unique_ptr<machine::Speaker> speaker_;

  std::mutex mutex_;
  std::condition_variable hardwareWake_;  // a call or the program's end, for the hardware
  std::condition_variable callDone_;      // the hardware's answer, for the program
  std::condition_variable keyEvent_;      // a key event or the quit, for the program
  Call pendingCall_ = Call::None;
  std::atomic<bool> callWaiting_{false};  // a call is pending: the hardware's event wait ends
  bool callResult_ = false;
  bool callAnswered_ = false;
  bool programEnded_ = false;
  std::atomic<bool> windowOpen_{false};

  // The hardware's own state.
  SdlWindow window_;
  SteadyClock::time_point nextFrame_{};
  // Keys held down that the window took for itself, whose releases it takes too.
  std::set<int> windowKeys_;
};

}  // namespace veldrim::host
