#pragma once
// The window's life cycle on the main thread: the video subsystem started once, the window opened
// on the chosen display at the largest whole scale that fits (or full screen), its presenter, each
// frame brought up to the screen, and the window closed again; with the display's figures for the
// end of the run.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "host/sdl/presenter.h"
#include "machine/changed_areas.h"
#include "machine/screen.h"

struct SDL_Window;

namespace veldrim::host {

struct WindowOptions {
  std::optional<int> scale;  // the whole factor; nothing for the largest that fits the desktop
  bool fullscreen = false;
  int display = 0;     // the monitor, counted from 0
  bool stats = false;  // report the display's figures on standard error at the end
};

class SdlWindow {
 public:
  using SteadyClock = std::chrono::steady_clock;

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

  // The display's refresh period, once the window is open.
  SteadyClock::duration framePeriod() const { return framePeriod_; }
  void ReportStats() const;

 private:
  WindowOptions options_;
  machine::Screen& screen_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  bool videoStarted_ = false;
  bool wholeDue_ = true;
  std::uint32_t shownVersion_ = 0;
  machine::ChangedAreaCollector changes_;
  SteadyClock::duration framePeriod_ = std::chrono::microseconds(16667);
  // The figures.
  SteadyClock::time_point startTime_ = SteadyClock::now();
  std::optional<SteadyClock::time_point> firstFrame_;
  SteadyClock::time_point windowOpened_{};
  SteadyClock::duration windowTime_{};
  std::int64_t frames_ = 0;
  std::int64_t uploads_ = 0;
};

}  // namespace veldrim::host
