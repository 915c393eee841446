#include "host/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "host/report.h"
#include "host/sdl/sdl_x_errors.h"

namespace veldrim::host {

int FittingFactor(int width, int height) {
  return std::max(1, std::min(width / machine::kScreenWidth, height / machine::kScreenHeight));
}

int ScaleRule::Factor(int width, int height) const {
  int factor = FittingFactor(width, height);
  if (fullscreen && scale) factor = std::min(factor, *scale);
  return factor;
}

SdlWindow::SdlWindow(const WindowOptions& options, machine::Screen& screen)
    : options_(options), screen_(screen) {}

SdlWindow::~SdlWindow() {
  Close();
  if (videoStarted_) SDL_Quit();
}

bool SdlWindow::Open() {
  using machine::kScreenHeight;
  using machine::kScreenWidth;
  constexpr std::string_view kNoDisplay = "no display to open a window on (no X server or Wayland)";
  if (!videoStarted_) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Without a Wayland session there is nothing to find there, and probing for one only makes
    // its library complain on standard error: an X server or the console's own display it is.
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    }
    KeepXErrorsFromEndingTheProgram();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      ReportFailure(kNoDisplay, SDL_GetError());
      return false;
    }
    KeepXErrorsFromEndingTheProgram();
    // Drivers that draw to no screen count as no display unless asked for by name.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr && (driver == "offscreen" || driver == "dummy")) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      ReportFailure(kNoDisplay);
      return false;
    }
    videoStarted_ = true;
  }
  int display = options_.display;
  const int displays = SDL_GetNumVideoDisplays();
  if (display >= displays) {
    ReportFailure("there is no display " + std::to_string(display) + " (" +
                  std::to_string(displays) + " found); using display 0");
    display = 0;
  }
  SDL_Rect usable{0, 0, kScreenWidth, kScreenHeight};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);

  window_ = SDL_CreateWindow("veldrim", SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                             SDL_WINDOWPOS_CENTERED_DISPLAY(display), kScreenWidth, kScreenHeight,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  const ScaleRule scale{options_.scale, options_.fullscreen};
  bool ok = window_ != nullptr && MakeRendererPresenter(window_, scale, presenter_);
  if (ok && presenter_ == nullptr) {
    presenter_ = MakeSurfacePresenter(window_, scale);
    ok = presenter_ != nullptr;
  }
  if (!ok) {
    ReportFailure("cannot open a window", SDL_GetError());
    Close();
    return false;
  }

  if (options_.fullscreen) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    // Sizes are in the desktop's units, pixels may be finer (a high-density display).
    int pixelWidth = kScreenWidth;
    int pixelHeight = kScreenHeight;
    presenter_->OutputSize(pixelWidth, pixelHeight);
    const double density = std::max(1.0, static_cast<double>(pixelWidth) / kScreenWidth);
    const int factor = options_.scale.value_or(
        FittingFactor(static_cast<int>(usable.w * density), static_cast<int>(usable.h * density)));
    SDL_SetWindowSize(window_, static_cast<int>(kScreenWidth * factor / density),
                      static_cast<int>(kScreenHeight * factor / density));
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  }
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    framePeriod_ = std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);
  }
  SDL_ShowWindow(window_);
  SDL_StartTextInput();
  windowOpened_ = SteadyClock::now();
  wholeDue_ = true;  // the first frame uploads whatever is there
  return true;
}

void SdlWindow::Close() {
  if (window_ == nullptr) return;
  if (presenter_) windowTime_ += SteadyClock::now() - windowOpened_;
  presenter_.reset();
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  // Window events still queued belong to the window gone.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void SdlWindow::Present() {
  bool whole = wholeDue_;
  if (presenter_->Prepare(whole)) {
    wholeDue_ = false;
    const std::uint32_t version = screen_.Version();
    if (version != shownVersion_ || whole) {
      shownVersion_ = version;
      changes_.Collect(screen_, whole);
      if (!changes_.areas().empty()) ++uploads_;
      presenter_->Show(changes_.areas(), changes_.shown(), whole);
    }
  }
  ++frames_;
  if (!firstFrame_) firstFrame_ = SteadyClock::now();
}

void SdlWindow::ReportStats() const {
  const auto perUpload = [this](std::int64_t count) {
    return uploads_ > 0 ? static_cast<double>(count) / static_cast<double>(uploads_) : 0.0;
  };
  using Ms = std::chrono::duration<double, std::milli>;
  const double windowSeconds = Ms(windowTime_).count() / 1000.0;
  const double firstFrameMs = firstFrame_ ? Ms(*firstFrame_ - startTime_).count() : -1.0;
  std::fprintf(stderr,
               "veldrim: display: %lld frames in %.2f s (%.1f a second), %lld uploads of %.0f "
               "pixels (%.0f read) on average, first frame %.1f ms after start\n",
               static_cast<long long>(frames_), windowSeconds,
               windowSeconds > 0 ? static_cast<double>(frames_) / windowSeconds : 0.0,
               static_cast<long long>(uploads_), perUpload(changes_.sentPixels()),
               perUpload(changes_.readPixels()), firstFrameMs);
}

}  // namespace veldrim::host
