#include "host/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "host/report.h"
#include "host/sdl/break_key.h"
#include "host/sdl/sdl_x_window.h"
#include "host/x_errors/x_errors.h"

namespace veldrim::host {

namespace {

constexpr const char* kTitle = "veldrim";

}  // namespace

SdlWindow::SdlWindow(const WindowOptions& options, machine::Screen& screen)
    : options_(options), screen_(screen) {}

SdlWindow::~SdlWindow() {
  Close();
  // With the X server gone, shutting SDL down would talk to the server, and the X library would
  // exit.
  if (videoStarted_ && !XServerWasLost() && !abandoned_) SDL_Quit();
}

bool SdlWindow::Open() {
  using machine::kScreenHeight;
  using machine::kScreenWidth;
  constexpr std::string_view kNoDisplay = "no display to open a window on (no X server or Wayland)";
  if (!videoStarted_) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    ChooseVideoDrivers();
    // The X error handlers go in both before SDL's video starts and right after. Before, because
    // SDL keeps the handler it finds at its start and puts it back as it shuts down, while it
    // closes its second connection to the server, where the error of a late wake-up event to a
    // window already destroyed may still wait. After, because once started SDL puts in a handler of
    // its own, which would first reset the display's modes and then pass the error on to the
    // library's exit.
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
    WatchForDestroyedWindows();
    WatchForBreakKey();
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

  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                             SDL_WINDOWPOS_CENTERED_DISPLAY(display), kScreenWidth, kScreenHeight,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  bool ok = window_ != nullptr && MakeRendererPresenter(window_, presenter_);
  if (ok && presenter_ == nullptr) {
    presenter_ = MakeSurfacePresenter(window_);
    ok = presenter_ != nullptr;
  }
  if (!ok) {
    ReportFailure("cannot open a window", SDL_GetError());
    Close();
    return false;
  }
  if (!options_.icon.empty()) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        options_.icon.data(), options_.iconSize, options_.iconSize, 32, options_.iconSize * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (icon != nullptr) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
    }
  }
  // A window smaller than this shows too little to be of use, and a window manager keeps the window
  // from getting smaller. Without a window manager it may get smaller still, and the picture is
  // then scaled down all the same.
  SDL_SetWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);

  // Sizes are in the desktop's units, and pixels may be finer (on a high-density display). The
  // window gets its size even when it opens in full screen, so that leaving full screen comes back
  // to that size.
  int pixelWidth = kScreenWidth;
  int pixelHeight = kScreenHeight;
  presenter_->OutputSize(pixelWidth, pixelHeight);
  density_ = std::max(1.0, static_cast<double>(pixelWidth) / kScreenWidth);
  const int fitting = std::max(1, FittingFactor(static_cast<int>(usable.w * density_),
                                                static_cast<int>(usable.h * density_)));
  int factor = options_.scale.value_or(fitting);
  if (factor > fitting) {
    if (!options_.fullscreen) {
      ReportFailure("--scale " + std::to_string(factor) + " makes a window of " +
                        std::to_string(kScreenWidth * factor) + "x" +
                        std::to_string(kScreenHeight * factor) + ", larger than the desktop (" +
                        std::to_string(usable.w) + "x" + std::to_string(usable.h) + ")",
                    "using --scale " + std::to_string(fitting));
    }
    factor = fitting;
  }
  windowedScale_ = factor;
  desktopScale_ = fitting;
  SDL_SetWindowSize(window_, static_cast<int>(kScreenWidth * factor / density_),
                    static_cast<int>(kScreenHeight * factor / density_));
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  if (options_.fullscreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    framePeriod_ = std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);
  }
  EndTheProgramWhenTheXServerGoes(window_);
  SDL_ShowWindow(window_);
  SDL_StartTextInput();
  windowOpened_ = SteadyClock::now();
  lastMotion_ = windowOpened_;
  titlePaused_ = false;
  titleNote_.clear();
  placement_.reset();
  wholeDue_ = true;  // the first frame uploads whatever is there
  UpdateCursor(windowOpened_);
  return true;
}

void SdlWindow::Close() {
  if (window_ == nullptr) return;
  if (presenter_) {
    windowTime_ += SteadyClock::now() - windowOpened_;
    // A window stretched past the desktop is not asked for again at the next start.
    lastState_ = WindowState{std::min(windowedScale_, desktopScale_), IsFullscreen()};
  }
  if (XServerWasLost() || abandoned_) {
    // Nothing of the window can be given back to a server that is gone, or of a window that is, so
    // the window is dropped.
    presenter_.release();
    window_ = nullptr;
    return;
  }
  presenter_.reset();
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (cursorHidden_) SDL_ShowCursor(SDL_ENABLE);
  cursorHidden_ = false;
  // Events still queued belong to the window that is gone.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

bool SdlWindow::IsFullscreen() const {
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::Resized() {
  wholeDue_ = true;
  // The scale follows the window's own size, not the monitor's, so full screen leaves it as it was.
  if (window_ == nullptr || IsFullscreen()) return;
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  windowedScale_ = std::max(1, FittingFactor(width, height));
}

void SdlWindow::ToggleFullscreen() {
  if (window_ == nullptr) return;
  SDL_SetWindowFullscreen(window_, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  wholeDue_ = true;
  UpdateCursor(SteadyClock::now());
}

void SdlWindow::MouseMoved() {
  lastMotion_ = SteadyClock::now();
  UpdateCursor(lastMotion_);
}

void SdlWindow::UpdateCursor(SteadyClock::time_point now) {
  const bool hide = IsFullscreen() || now - lastMotion_ >= kCursorIdle;
  if (hide == cursorHidden_) return;
  SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
  cursorHidden_ = hide;
}

void SdlWindow::ShowTitle(bool paused, const std::string& note) {
  if (window_ == nullptr || (paused == titlePaused_ && note == titleNote_)) return;
  std::string title = kTitle;
  if (paused) title += " (paused; a key goes on)";
  if (!note.empty()) title += " (" + note + ")";
  SDL_SetWindowTitle(window_, title.c_str());
  titlePaused_ = paused;
  titleNote_ = note;
}

bool SdlWindow::NoteDestroyed(const SDL_Event& event) {
  if (!IsWindowDestroyed(event, window_)) return false;
  abandoned_ = true;
  Close();
  return true;
}

void SdlWindow::Present() {
  if (XServerWasLost() || presenter_ == nullptr) return;
  bool whole = wholeDue_;
  if (presenter_->Prepare(whole)) {
    int width = machine::kScreenWidth;
    int height = machine::kScreenHeight;
    presenter_->OutputSize(width, height);
    const bool fullscreen = IsFullscreen();
    const Placement placement = Place(
        width, height, options_.scaling.value_or(fullscreen ? Scaling::Sharp : Scaling::Integer),
        fullscreen ? options_.scale : std::nullopt);
    if (placement != placement_) {
      placement_ = placement;
      whole = true;
    }
    wholeDue_ = false;
    const std::uint32_t version = screen_.Version();
    if (version != shownVersion_ || whole) {
      shownVersion_ = version;
      changes_.Collect(screen_, whole);
      if (!changes_.areas().empty()) ++uploads_;
      presenter_->Show(changes_.areas(), changes_.shown(), placement, whole);
    }
  }
  const auto now = SteadyClock::now();
  UpdateCursor(now);
  ++frames_;
  if (!firstFrame_) firstFrame_ = now;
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
