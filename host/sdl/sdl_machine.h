#pragma once
// The machine in a window on a real screen.
// The program runs on a thread of its own, while the main thread acts as the hardware. The main
// thread pumps the window's events through the keyboard handler, as the keyboard interrupt would,
// and shows the screen at the display's refresh rate. The program never waits for a frame. Before
// the window opens and after it closes, the terminal that started the program is the text screen.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/host_machine.h"
#include "host/os/starting_terminal.h"
#include "host/picture/layout.h"

// Declared here, so that the code that includes this header need not include SDL.
struct SDL_KeyboardEvent;
union SDL_Event;

namespace veldrim::host {

struct WindowOptions {
  std::optional<int> scale;  // the whole factor; nothing for the largest that fits the desktop
  bool fullscreen = false;
  // Nothing for the default: whole factors in a window, sharp in full screen.
  std::optional<Scaling> scaling;
  int display = 0;     // the monitor, counted from 0
  bool stats = false;  // report the display's figures on standard error at the end
  // The window's icon, as RGBA rows of iconSize x iconSize pixels; no icon when empty.
  std::vector<std::uint8_t> icon;
  int iconSize = 0;
};

// How the user left the window, which a later start needs in order to look the same.
struct WindowState {
  int scale = 1;  // the window's scale, full screen or not; at most what fits the desktop
  bool fullscreen = false;
};

class SdlWindow;

class SdlMachine final : public HostMachine {
 public:
  // Given no speaker, the machine is silent.
  SdlMachine(std::unique_ptr<machine::Console> console, RunSettings settings, WindowOptions window,
             std::unique_ptr<machine::Speaker> speaker = nullptr);
  ~SdlMachine() override;

  // Runs `program` on a thread of its own and serves as its hardware until it has ended. Call it on
  // the main thread. Gives the program's exit code.
  int Run(const std::function<int()>& program);

  // Puts a note into the window's title from now on, such as that the recording stopped. Call it on
  // any thread.
  void ShowInTitle(std::string note) {
    const std::lock_guard<std::mutex> lock(noteMutex_);
    titleNote_ = std::move(note);
  }
  // How the window was left, once the run is over; nothing when it never opened.
  const std::optional<WindowState>& windowState() const;

 protected:
  bool OpenDisplay() override;
  void RestoreDisplay() override;
  // Waits for a key event of the window. Without a window, it waits for a key of the terminal that
  // started the program.
  bool WaitForKeyEvent(KeyWait wait) override;
  void WakeKeyWait() override;

 private:
  enum class Call : std::uint8_t { None, Open, Close };
  using SteadyClock = std::chrono::steady_clock;

  // Called on the program's side.
  bool CallHardware(Call call);

  // Called on the hardware's side, on the main thread.
  void Serve();
  void RunFrame();
  bool OpenWindow();
  void CloseWindow();
  void HandleEvent(const SDL_Event& event);
  void HandleKeyDown(const SDL_KeyboardEvent& key);
  // The key event as the keyboard's own key: the Pause key where the system's message just before
  // it named the Break key.
  SDL_KeyboardEvent WithBreakKey(SDL_KeyboardEvent key);
  void HandleKeyEvents(const std::vector<machine::KeyEvent>& events);

  // Called on any thread.
  void NotifyKeyEvent();

  bool stats_;
  os::StartingTerminal terminal_;
  std::unique_ptr<machine::Speaker> speaker_;

  std::mutex mutex_;
  std::condition_variable hardwareWake_;  // a call or the program's end, for the hardware
  std::condition_variable callDone_;      // the hardware's answer, for the program
  std::condition_variable keyEvent_;      // a key event or the quit, for the program
  Call pendingCall_ = Call::None;
  std::atomic<bool> callWaiting_{false};  // a call is pending, so the hardware's event wait ends
  bool callResult_ = false;
  bool callAnswered_ = false;
  bool programEnded_ = false;
  std::atomic<bool> windowOpen_{false};

  std::mutex noteMutex_;
  std::string titleNote_;  // behind noteMutex_

  // The hardware's own state.
  std::unique_ptr<SdlWindow> window_;
  SteadyClock::time_point nextFrame_{};
  // The keys held down that the window took for itself. Their releases go to the window too.
  std::set<int> windowKeys_;
  // Whether the next key event is the Break key's, as the system's message before it said.
  bool breakKeyNext_ = false;
};

}  // namespace veldrim::host
