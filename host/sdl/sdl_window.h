#pragma once
// The window's life cycle on the main thread: the video subsystem started once, the window opened
// on the chosen display at the largest whole scale that fits (or full screen), its presenter, each
// frame brought up to the screen, full screen switched on and off, the mouse cursor hidden when
// idle, the title, and the window closed again; with the display's figures for the end of the run
// and the state the window was left in.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/sdl/layout.h"
#include "host/sdl/presenter.h"
#include "machine/changed_areas.h"
#include "machine/screen.h"

struct SDL_Window;

namespace veldrim::host {

struct WindowOptions {
  std::optional<int> scale;  // the whole factor; nothing for the largest that fits the desktop
  bool fullscreen = false;
  // Nothing: whole factors in a window, sharp in full screen.
  std::optional<Scaling> scaling;
  int display = 0;     // the monitor, counted from 0
  bool stats = false;  // report the display's figures on standard error at the end
  // The window's icon, RGBA rows of iconSize x iconSize pixels; none when empty.
  std::vector<std::uint8_t> icon;
  int iconSize = 0;
};

// How the user left the window: what a later start needs to look the same.
struct WindowState {
  int scale = 1;  // of the window, full screen or not; at most what fits the desktop
  bool fullscreen = false;
};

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

  // Opens and shows the window, having said why on standard error when it cannot.
  bool Open();
  void Close();
  // Brings the window up to the screen: what changed, or everything once its contents were lost.
  void Present();
  // What the window showed is gone (exposed, resized): the next frame draws it all.
  void ContentsLost() { wholeDue_ = true; }
  // The window's size changed (by the user, the window manager or full screen).
  void Resized();
  // Between the window and desktop full screen on the monitor the window is on.
  void ToggleFullscreen();
  // The mouse moved over the window: the cursor shows again, unless in full screen.
  void MouseMoved();
  // Whether the title says that the program is paused.
  void ShowPaused(bool paused);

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
  // The figures.
  SteadyClock::time_point startTime_ = SteadyClock::now();
  std::optional<SteadyClock::time_point> firstFrame_;
  SteadyClock::time_point windowOpened_{};
  SteadyClock::duration windowTime_{};
  std::int64_t frames_ = 0;
  std::int64_t uploads_ = 0;
};

}  // namespace veldrim::host
