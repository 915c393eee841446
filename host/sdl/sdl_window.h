#pragma once
// The window and its life cycle on the main thread.
// The video subsystem is started once. The window opens on the chosen display at the largest whole
// scale that fits, or in full screen, and gets its presenter. Each frame brings the window up to
// date with the screen. Full screen is switched on and off, the mouse cursor is hidden when idle,
// and the title shows when the program is paused. Then the window is closed again. The display's
// figures are kept for the end of the run, with the state the window was left in.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/picture/layout.h"
#include "host/sdl/presenter.h"
#include "host/sdl/sdl_machine.h"
#include "machine/changed_areas.h"
#include "machine/screen.h"

struct SDL_Window;
union SDL_Event;

namespace veldrim::host {

class SdlWindow {
 public:
  using SteadyClock = std::chrono::steady_clock;
  // The mouse cursor hides over a window after this long without moving.
  static constexpr SteadyClock::duration kCursorIdle = std::chrono::seconds(2);
  // The smallest window, in the desktop's units, that the window manager is asked to keep.
  static constexpr int kMinimumWidth = 320;
  static constexpr int kMinimumHeight = 240;

  SdlWindow(const WindowOptions& options, machine::Screen& screen);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens and shows the window. When it cannot, it says why on standard error and gives false.
  bool Open();
  void Close();
  // Brings the window up to date with the screen. It draws what changed, or everything once the
  // window's contents were lost.
  void Present();
  // Notes that what the window showed is gone (exposed, resized), so the next frame draws it all.
  void ContentsLost() { wholeDue_ = true; }
  // Notes that the window's size changed, by the user, the window manager or full screen.
  void Resized();
  // Switches between the window and desktop full screen, on the monitor the window is on.
  void ToggleFullscreen();
  // Notes that the mouse moved over the window. The cursor shows again, unless in full screen.
  void MouseMoved();
  // Sets what the title says: whether the program is paused, and a note (empty for none) such as
  // that the recording stopped.
  void ShowTitle(bool paused, const std::string& note);
  // Whether `event` says that another client destroyed the window (sdl_x_window.h). The window is
  // then given up at once, without a word to the server about it.
  bool NoteDestroyed(const SDL_Event& event);

  // The display's refresh period, once the window is open.
  SteadyClock::duration framePeriod() const { return framePeriod_; }
  // How the window was left; nothing when it never opened.
  const std::optional<WindowState>& lastState() const { return lastState_; }
  void ReportStats() const;

 private:
  bool IsFullscreen() const;
  void UpdateCursor(SteadyClock::time_point now);

  WindowOptions options_;
  machine::Screen& screen_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  bool videoStarted_ = false;
  // The window was destroyed by another client and dropped. SDL must not tidy it away either: it
  // would wait for the window to be unmapped, which no longer happens.
  bool abandoned_ = false;
  bool wholeDue_ = true;
  std::uint32_t shownVersion_ = 0;
  std::optional<Placement> placement_;
  machine::ChangedAreaCollector changes_;
  SteadyClock::duration framePeriod_ = std::chrono::microseconds(16667);
  double density_ = 1.0;  // pixels per desktop unit
  int windowedScale_ = 1;
  int desktopScale_ = 1;  // the largest whole factor whose window fits the desktop
  std::optional<WindowState> lastState_;
  SteadyClock::time_point lastMotion_{};
  bool cursorHidden_ = false;
  bool titlePaused_ = false;
  std::string titleNote_;
  // The display's figures, for ReportStats.
  SteadyClock::time_point startTime_ = SteadyClock::now();
  std::optional<SteadyClock::time_point> firstFrame_;
  SteadyClock::time_point windowOpened_{};
  SteadyClock::duration windowTime_{};
  std::int64_t frames_ = 0;
  std::int64_t uploads_ = 0;
};

}  // namespace veldrim::host
