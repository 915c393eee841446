/*
 * Runs the program on a second thread while the thread that called Run acts as its hardware:
 * window, keyboard and display. The program asks for a window through one mutex-guarded call slot
 * and sleeps until Serve has answered; between calls, Serve runs frames that handle events and
 * then present the screen. Key events and quit requests go the other way, into the keyboard state,
 * followed by a notification that wakes a waiting program. The SDL objects and the record of what
 * was last shown are touched on the hardware's side, so they need no lock. Run must have the
 * program thread joined before it closes the window and reports figures.
 */
#include "platform/sdl_machine.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/sdl_keys.h"
#include "platform/sdl_x_errors.h"

namespace veldrim::platform {

namespace {

// Takes the place of a missing speaker, so that speaker_ is not null and speaker() can dereference
// it without a check.
class QuietSpeaker final : public Speaker {
 public:
  void Sound(const ToneRequest&, const runtime::UserBreakCheck&) override {}
  void Silence() override {}
};

// One row of colour numbers as `factor` pixels each, for the usual factors a loop of its own.
template <int kFactor>
void WidenRow(const std::uint8_t* from, int count, const std::array<std::uint32_t, 16>& colours,
              std::uint32_t* to) {
  // With a factor of 3, the pixel at x = 5 fills to[15] to to[17]. The mask with 15 keeps the
  // index inside the sixteen colours whatever the byte holds.
  for (int x = 0; x < count; ++x) {
    const std::uint32_t colour = colours[from[x] & 15u];
    for (int i = 0; i < kFactor; ++i) to[x * kFactor + i] = colour;
  }
}

// How long the hardware's event wait runs at most before it looks for a call from the program. The
// program does not wake the wait through SDL's event queue: on X that sends an event to the window
// from the program's thread, which can reach the server after the hardware destroyed the window,
// and the error it draws is fatal once SDL shuts down.
constexpr int kCallLookMs = 4;

// The largest whole factor at which the picture fits `width` x `height` pixels, at least 1.
int FittingFactor(int width, int height) {
  // The smaller ratio decides: an area 3.5 screens wide and 2.2 screens high gives 2. Integer
  // division drops the fraction.
  return std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
}

// Whether the renderer draws through a software rasterizer posing as a GPU (as under a virtual X
// server), which costs far more than blitting the frame straight to the window.
bool IsEmulatedGpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // Comparing six characters lets "opengles2" through as well as "opengl". Other renderers have no
  // GL string to ask for and count as not emulated.
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned int);
  // The function is looked up through SDL, so nothing here links against a GL library. It needs a
  // current GL context, which the renderer just created provides.
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (name == nullptr) return false;
  const std::string_view text(reinterpret_cast<const char*>(name));
  for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (text.find(soft) != std::string_view::npos) return true;
  }
  return false;
}

// A renderer for a real GPU; nothing when the window's own framebuffer serves better.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  // A render driver chosen through the hint is respected even when it is emulated; the test
  // applies to SDL's own choice.
  if (renderer != nullptr && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr &&
      IsEmulatedGpu(renderer)) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  // The framebuffer itself, not one emulated through a GPU renderer.
  if (renderer == nullptr) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Null is a valid result, not an error: OpenWindow then asks for the window's surface, and
  // Present picks its path by whether renderer_ is set.
  return renderer;
}

}  // namespace

// pacer_ is given pacerClock_, which the class declares before it and which is therefore already
// constructed here; keep that order of the members.
SdlMachine::SdlMachine(Console console, KeyScript script, std::optional<TimeOfDay> clock,
                       WindowOptions window, Pace pace, std::unique_ptr<Speaker> speaker)
    : Machine(console),
      options_(window),
      clock_(clock),
      keys_(std::move(script)),
      pacer_(pace, pacerClock_),
      speaker_(speaker ? std::move(speaker) : std::make_unique<QuietSpeaker>()),
      shown_(std::make_unique<Picture>()),
      staging_(kScreenPixels) {
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    const PaletteEntry& entry = kPalette[i];
    // Packs each entry as opaque ARGB, the texture's format: levels 0xAA, 0x55 and 0x00 give
    // 0xFFAA5500.
    colours_[i] = 0xFF000000u | std::uint32_t{EightBitLevel(entry.red)} << 16 |
                  std::uint32_t{EightBitLevel(entry.green)} << 8 | EightBitLevel(entry.blue);
  }
}

SdlMachine::~SdlMachine() {
  // The window and what hangs on it must go before SDL itself shuts down. After a finished Run
  // this call finds no window and does nothing.
  CloseWindow();
  if (videoStarted_) SDL_Quit();
}

int SdlMachine::Run(const std::function<int()>& program) {
  // An interrupt reaches the program as a break request it can act on; any other watched signal
  // asks it to quit. The watch is declared before the thread, so it lasts until after the join.
  const SignalWatch signals([this](int signal) {
    if (signal == SIGINT) {
      keyboard().Request(kBreakRequest);
      NotifyKeyEvent();
    } else {
      RequestQuit();
    }
  });
  int exitCode = 0;
  std::thread programThread([&] {
    exitCode = program();
    {
      std::lock_guard lock(mutex_);
      programEnded_ = true;
    }
    // Ends the event wait of an open window early, so that Serve notices the end of the program
    // without waiting for the next frame. The notification below serves the other case, where no
    // window is open and Serve sleeps.
    callWaiting_.store(true, std::memory_order_release);
    hardwareWake_.notify_one();
  });
  Serve();
  // The join also makes exitCode readable here, as the other thread wrote it without a lock.
  programThread.join();
  // Closing adds the last open stretch to windowTime_, so it has to come before the report.
  CloseWindow();
  if (options_.stats) ReportStats();
  return exitCode;
}

// --- The program's side ---

bool SdlMachine::EnterGraphicsMode() {
  // The screen is cleared before the window is asked for, because OpenWindow presents a first
  // frame before it answers. The program is blocked in CallHardware meanwhile and draws nothing.
  // If no window can be opened, the screen is not marked open and the caller gets false.
  screen().Fill(0);
  text().Reset();
  screen().MarkChanged();
  if (!CallHardware(Call::Open)) return false;
  screen().SetOpen(true);
  return true;
}

void SdlMachine::RestoreDisplay() {
  CallHardware(Call::Close);
}

std::optional<Keystroke> SdlMachine::PollKeystroke() {
  pacer_.Turn();
  NotifyTurn();
  // The script has its turn before the buffer is read, so a key it puts there now is returned by
  // this same poll.
  keys_.BeforePoll(keyboard());
  return keyboard().buffer.Take();
}

std::optional<Keystroke> SdlMachine::WaitKeystroke() {
  for (;;) {
    // Buffered keys come first, so those already typed are still handed out after a quit. Then
    // come the quit, the script, and last the terminal or the window. Nothing is returned on a
    // quit or when the terminal gives no key.
    if (auto keystroke = keyboard().buffer.Take()) return keystroke;
    if (quit_.load(std::memory_order_acquire)) return std::nullopt;
    if (keys_.DeliverNext(keyboard())) continue;
    if (!windowOpen_.load(std::memory_order_acquire)) {
      // No window: the key comes from the terminal that started the program.
      const auto byte = terminal_.ReadKey();
      if (!byte) return std::nullopt;
      return Keystroke{*byte, 0};
    }
    // The condition includes the quit, as otherwise a quit with an empty buffer would leave the
    // program asleep.
    WaitForKeyEvent(
        [this] { return !keyboard().buffer.IsEmpty() || quit_.load(std::memory_order_acquire); });
  }
}

void SdlMachine::WaitForRequest() {
  for (;;) {
    // The request is only looked at, not taken, so the caller still finds it after the return.
    if (keyboard().requests.load(std::memory_order_acquire) != 0) break;
    if (quit_.load(std::memory_order_acquire) || !windowOpen_.load(std::memory_order_acquire)) {
      // With a quit under way or no window there is nothing to wait for, so a quit request is
      // raised here to give the caller something to act on.
      keyboard().Request(kQuitRequest);
      break;
    }
    if (keys_.DeliverNext(keyboard())) continue;
    WaitForKeyEvent([this] {
      return keyboard().requests.load(std::memory_order_acquire) != 0 ||
             quit_.load(std::memory_order_acquire);
    });
  }
  // The time spent paused is not owed to the schedule.
  pacer_.Restart();
}

TimeOfDay SdlMachine::ReadTimeOfDay() {
  return clock_ ? *clock_ : ReadLocalTimeOfDay();
}

bool SdlMachine::CallHardware(Call call) {
  // The slot holds one call, and the caller sleeps until it is answered. Since Serve gives the
  // answer, a call from Serve's own thread would wait for itself forever.
  std::unique_lock lock(mutex_);
  pendingCall_ = call;
  // The old answer is cleared under the lock before the hardware can see the new call; otherwise
  // the wait below could end at once with the previous result.
  callAnswered_ = false;
  callWaiting_.store(true, std::memory_order_release);
  hardwareWake_.notify_one();
  callDone_.wait(lock, [this] { return callAnswered_; });
  return callResult_;
}

void SdlMachine::WaitForKeyEvent(const std::function<bool()>& ready) {
  std::unique_lock lock(mutex_);
  // The condition reads state that is changed without this mutex, so whoever changes it must call
  // NotifyKeyEvent afterwards or the sleeper misses it.
  keyEvent_.wait(lock, ready);
}

// --- Any thread ---

void SdlMachine::RequestQuit() {
  // The flag and the request are set before anyone is woken, so a woken waiter finds them. The
  // terminal needs an interrupt of its own because keyEvent_ cannot reach a program sitting in
  // terminal_.ReadKey.
  quit_.store(true, std::memory_order_release);
  keyboard().Request(kQuitRequest);
  terminal_.Interrupt();
  NotifyKeyEvent();
}

void SdlMachine::NotifyKeyEvent() {
  // Taking the lock orders this after any waiter's check of its condition.
  { std::lock_guard lock(mutex_); }
  keyEvent_.notify_all();
}

// --- The hardware's side ---

void SdlMachine::Serve() {
  for (;;) {
    Call call = Call::None;
    {
      std::unique_lock lock(mutex_);
      // Without a window there are no frames to show, so the thread sleeps until a call or the
      // end. With one it only glances at the slot and goes on to the next frame.
      if (!windowOpen_.load(std::memory_order_relaxed)) {
        hardwareWake_.wait(lock, [this] { return pendingCall_ != Call::None || programEnded_; });
      }
      // Slot and flag are emptied under the same lock under which CallHardware fills them, so a
      // call placed later raises the flag again and is not lost.
      call = std::exchange(pendingCall_, Call::None);
      callWaiting_.store(false, std::memory_order_relaxed);
      if (call == Call::None && programEnded_) return;
    }
    if (call != Call::None) {
      bool result = true;
      if (call == Call::Open) {
        result = OpenWindow();
      } else {
        CloseWindow();
      }
      {
        std::lock_guard lock(mutex_);
        callResult_ = result;
        callAnswered_ = true;
      }
      callDone_.notify_one();
      // Back to the slot instead of straight to a frame, since after a Close there is no window to
      // present to.
      continue;
    }
    RunFrame();
  }
}

void SdlMachine::RunFrame() {
  // Events until the frame is due; a call from the program cuts the wait short.
  for (;;) {
    // Returns without presenting and leaves nextFrame_ alone, so the frame is still due once Serve
    // has answered the call.
    if (callWaiting_.load(std::memory_order_acquire)) return;
    const auto now = SteadyClock::now();
    if (now >= nextFrame_) break;
    // Rounding up avoids waking just before the frame is due: 0.4 ms left becomes 1 ms, while 12.3
    // ms becomes 13 and is then cut to the 4 ms limit.
    const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(nextFrame_ - now).count();
    SDL_Event event;
    if (SDL_WaitEventTimeout(
            &event, static_cast<int>(std::clamp<std::int64_t>(waitMs, 1, kCallLookMs))) == 0) {
      continue;
    }
    HandleEvent(event);
    while (SDL_PollEvent(&event) != 0) HandleEvent(event);
  }
  const auto before = SteadyClock::now();
  Present();
  const auto after = SteadyClock::now();
  // How long the present took tells whether it was held back by vsync. At 60 Hz the next one is
  // then aimed about 13.7 ms ahead, leaving 3 ms to reach the blank.
  if (after - before > std::chrono::milliseconds(2)) {
    // The present waited for the vertical blank: aim just short of the next one.
    nextFrame_ = after + framePeriod_ - std::chrono::milliseconds(3);
  } else {
    // No vsync to lean on: keep the rate by the clock.
    nextFrame_ += framePeriod_;
    // After a stall the schedule starts afresh from now; otherwise the missed frames would be made
    // up in a burst.
    if (nextFrame_ < after) nextFrame_ = after + framePeriod_;
  }
}

bool SdlMachine::OpenWindow() {
  // Video is started at the first opening and then kept, so later openings skip this part. A
  // failure leaves videoStarted_ false, and the next attempt starts over.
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
      std::fprintf(stderr, "veldrim: no display to open a window on (no X server or Wayland): %s\n",
                   SDL_GetError());
      return false;
    }
    // Drivers that draw to no screen count as no display unless asked for by name.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr && (driver == "offscreen" || driver == "dummy")) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      std::fprintf(stderr, "veldrim: no display to open a window on (no X server or Wayland)\n");
      return false;
    }
    // Done a second time because the X library may have been loaded only by the initialization
    // above, in which case the earlier call found nothing to attach to.
    KeepXErrorsFromEndingTheProgram();
    videoStarted_ = true;
  }
  int display = options_.display;
  const int displays = SDL_GetNumVideoDisplays();
  if (display >= displays) {
    std::fprintf(stderr, "veldrim: there is no display %d (%d found); using display 0\n", display,
                 displays);
    display = 0;
  }
  // Should both queries fail, the area stays one screen in size, which leads to a factor of 1.
  SDL_Rect usable{0, 0, kScreenWidth, kScreenHeight};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);

  window_ = SDL_CreateWindow("veldrim", SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                             SDL_WINDOWPOS_CENTERED_DISPLAY(display), kScreenWidth, kScreenHeight,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) {
    renderer_ = CreateRenderer(window_);
  }
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
  }
  // Two combinations are complete: a renderer with its texture, or no renderer but a window
  // surface. Anything else is torn down by CloseWindow, which copes with the parts that were not
  // created.
  if (window_ == nullptr || (renderer_ != nullptr && texture_ == nullptr) ||
      (renderer_ == nullptr && SDL_GetWindowSurface(window_) == nullptr)) {
    std::fprintf(stderr, "veldrim: cannot open a window: %s\n", SDL_GetError());
    CloseWindow();
    return false;
  }

  if (options_.fullscreen) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    // Sizes are in the desktop's units, pixels may be finer (a high-density display).
    int pixelWidth = kScreenWidth;
    int pixelHeight = kScreenHeight;
    OutputSize(pixelWidth, pixelHeight);
    // With two pixels to a unit, density is 2, and a factor of 3 asks for a window 1.5 screens
    // wide in units, which is 3 screens in pixels.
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
    // A 60 Hz display gives 16,666,666 ns. If the rate is unknown, the period keeps its earlier
    // value.
    framePeriod_ = std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);
  }
  SDL_ShowWindow(window_);
  SDL_StartTextInput();
  // Set once the window is ready, as from here on the program's waits rely on window events
  // instead of the terminal.
  windowOpen_.store(true, std::memory_order_release);
  windowOpened_ = SteadyClock::now();
  wholeUploadDue_ = true;  // the first frame uploads whatever is there
  Present();
  nextFrame_ = SteadyClock::now() + framePeriod_;
  return true;
}

void SdlMachine::CloseWindow() {
  // Makes a repeated call harmless; Serve, Run, the destructor and a failed OpenWindow all come
  // here.
  if (window_ == nullptr) return;
  // The flag is still down when OpenWindow failed halfway, so such a window adds no time to the
  // figures.
  if (windowOpen_.load(std::memory_order_relaxed))
    windowTime_ += SteadyClock::now() - windowOpened_;
  windowOpen_.store(false, std::memory_order_release);
  // The order follows ownership: the texture belongs to the renderer, and the renderer to the
  // window. The pointers are then cleared because Present and the check at the top go by them.
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  // Window events still queued belong to the window gone.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void SdlMachine::OutputSize(int& width, int& height) const {
  if (renderer_ != nullptr) {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
  } else {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
  }
}

int SdlMachine::Factor(int width, int height) const {
  int factor = FittingFactor(width, height);
  // In fullscreen the chosen scale is a ceiling: where 4 fits, a scale of 3 gives 3 and a scale of
  // 6 gives 4. In a window the scale has only set the initial size, and the picture follows later
  // resizing.
  if (options_.fullscreen && options_.scale) factor = std::min(factor, *options_.scale);
  return factor;
}

void SdlMachine::Present() {
  if (renderer_ == nullptr) {
    PresentToSurface();
  } else {
    PresentWithRenderer();
  }
  // Counts every pass, including those that found nothing new to draw; uploads_ counts the ones
  // that sent pixels.
  ++frames_;
  if (!firstFrame_) firstFrame_ = SteadyClock::now();
}

void SdlMachine::PresentWithRenderer() {
  // Remembered before the flag is cleared below, so an exposed or resized window is drawn again
  // even if no pixel changed.
  bool redraw = wholeUploadDue_;
  // The version is read before the pixels, so one that moves on during the reading still differs
  // at the next frame and causes another look.
  const std::uint32_t version = screen().Version();
  if (version != shownVersion_ || wholeUploadDue_) {
    shownVersion_ = version;
    CollectChangedAreas(std::exchange(wholeUploadDue_, false));
    for (const ScreenArea& area : areas_) {
      // staging_ is laid out like the whole screen, so an area starts at its own corner in it and
      // the texture update steps by full screen rows.
      const std::size_t corner =
          static_cast<std::size_t>(area.y) * kScreenWidth + static_cast<std::size_t>(area.x);
      for (int y = 0; y < area.height; ++y) {
        const std::size_t begin = corner + static_cast<std::size_t>(y) * kScreenWidth;
        for (std::size_t i = begin; i < begin + static_cast<std::size_t>(area.width); ++i) {
          staging_[i] = colours_[(*shown_)[i] & 15u];
        }
      }
      const SDL_Rect rect{area.x, area.y, area.width, area.height};
      SDL_UpdateTexture(texture_, &rect, staging_.data() + corner,
                        kScreenWidth * static_cast<int>(sizeof(std::uint32_t)));
    }
    if (!areas_.empty()) {
      redraw = true;
      ++uploads_;
    }
  }
  // The last picture stays on the window until it changes or has to be drawn again.
  if (!redraw) return;
  int width = kScreenWidth;
  int height = kScreenHeight;
  OutputSize(width, height);
  const int factor = Factor(width, height);
  // Centres the picture and leaves the rest black: with 100 pixels to spare across, 50 fall on the
  // left.
  const SDL_Rect target{(width - kScreenWidth * factor) / 2, (height - kScreenHeight * factor) / 2,
                        kScreenWidth * factor, kScreenHeight * factor};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void SdlMachine::PresentToSurface() {
  // Straight into the window's framebuffer, sending only the tiles that changed.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // The loops below write 32-bit pixels, so other depths are left alone. Returning here keeps the
  // pending state, and the frame stays due.
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
  const int factor = Factor(surface->w, surface->h);
  const int left = (surface->w - kScreenWidth * factor) / 2;
  const int top = (surface->h - kScreenHeight * factor) / 2;
  // A different surface does not hold the earlier picture, and a moved corner puts it in the wrong
  // place; both call for a full redraw.
  if (surface != shownSurface_ || left != shownLeft_ || top != shownTop_) {
    shownSurface_ = surface;
    shownLeft_ = left;
    shownTop_ = top;
    wholeUploadDue_ = true;
  }
  const std::uint32_t version = screen().Version();
  if (version == shownVersion_ && !wholeUploadDue_) return;
  shownVersion_ = version;
  const bool whole = std::exchange(wholeUploadDue_, false);
  CollectChangedAreas(whole);
  if (areas_.empty()) return;
  ++uploads_;
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // Converts to the surface's own channel order. The casts keep the low byte: 0xFFAA5500 shifted
    // by 16 is 0xFFAA, which leaves 0xAA for red.
    colours[i] = SDL_MapRGB(surface->format, static_cast<Uint8>(colours_[i] >> 16),
                            static_cast<Uint8>(colours_[i] >> 8), static_cast<Uint8>(colours_[i]));
  }
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  // Only a full redraw blackens the surface, which clears the border; partial ones touch just the
  // picture.
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  rects_.clear();
  const auto rowBytes = static_cast<std::size_t>(surface->pitch);
  for (const ScreenArea& area : areas_) {
    const std::size_t bytes = static_cast<std::size_t>(area.width * factor) * sizeof(std::uint32_t);
    for (int y = area.y; y < area.y + area.height; ++y) {
      const std::uint8_t* from = shown_->data() + static_cast<std::size_t>(y) * kScreenWidth +
                                 static_cast<std::size_t>(area.x);
      // Rows are stepped in bytes by the surface's pitch, which may exceed the visible width. With
      // top 20 and factor 3, screen row 10 starts at surface row 50.
      auto* row = static_cast<std::uint8_t*>(surface->pixels) +
                  static_cast<std::size_t>(top + y * factor) * rowBytes;
      auto* to = reinterpret_cast<std::uint32_t*>(row) + left + area.x * factor;
      switch (factor) {
        case 1:
          WidenRow<1>(from, area.width, colours, to);
          break;
        case 2:
          WidenRow<2>(from, area.width, colours, to);
          break;
        case 3:
          WidenRow<3>(from, area.width, colours, to);
          break;
        default:
          for (int x = 0; x < area.width; ++x) {
            const std::uint32_t colour = colours[from[x] & 15u];
            for (int i = 0; i < factor; ++i) to[x * factor + i] = colour;
          }
      }
      // The first row is already widened, so the remaining factor - 1 rows are plain copies of it.
      for (int i = 1; i < factor; ++i) {
        std::memcpy(reinterpret_cast<std::uint8_t*>(to) + static_cast<std::size_t>(i) * rowBytes,
                    to, bytes);
      }
    }
    rects_.push_back(SDL_Rect{left + area.x * factor, top + area.y * factor, area.width * factor,
                              area.height * factor});
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  // rects_ covers the picture alone, so after a full redraw the entire window is sent to bring the
  // border along.
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }
}

void SdlMachine::CollectChangedAreas(bool whole) {
  areas_.clear();
  TileSet named = screen().TakeChangedTiles();
  if (whole) named.fill(kWholeTileRow);
  std::array<std::uint8_t, kScreenWidth> line{};
  for (int tileRow = 0; tileRow < kTileRows; ++tileRow) {
    // Bit n of the row's mask stands for tile column n.
    const std::uint32_t tiles = named[static_cast<std::size_t>(tileRow)];
    if (tiles == 0) continue;
    // The tiles named whose pixels differ from those shown, and the rows and columns where.
    std::uint32_t changed = 0;
    std::array<int, kTileColumns> firstX{};
    std::array<int, kTileColumns> endX{};
    int firstY = kScreenHeight;
    int lastY = -1;
    for (int y = tileRow * kTileHeight; y < (tileRow + 1) * kTileHeight; ++y) {
      std::uint8_t* shownRow = shown_->data() + static_cast<std::size_t>(y) * kScreenWidth;
      bool rowChanged = false;
      for (int tile = 0; tile < kTileColumns;) {
        if ((tiles >> tile & 1u) == 0) {
          ++tile;
          continue;
        }
        // A run of named tiles is read at once, and mostly found the same at once.
        const int runFirst = tile;
        while (tile < kTileColumns && (tiles >> tile & 1u) != 0) ++tile;
        const int runLeft = runFirst * kTileWidth;
        const int runRight = tile * kTileWidth;
        for (int x = runLeft; x < runRight; ++x) {
          // Each pixel is read once into line, so the comparison and the copy below work on the
          // same values even if the program draws meanwhile.
          line[static_cast<std::size_t>(x)] = screen().Get(x, y);
        }
        readPixels_ += runRight - runLeft;
        if (!whole && std::memcmp(line.data() + runLeft, shownRow + runLeft,
                                  static_cast<std::size_t>(runRight - runLeft)) == 0) {
          continue;
        }
        for (int left = runLeft; left < runRight; left += kTileWidth) {
          const std::uint8_t* now = line.data() + left;
          std::uint8_t* shown = shownRow + left;
          int from = 0;
          int to = kTileWidth;
          if (!whole) {
            // This check also guarantees a difference for the two loops below to stop at. If
            // pixels 2 and 5 of a tile differ, from ends at 2 and to at 6, one past the last.
            if (std::memcmp(now, shown, kTileWidth) == 0) continue;
            while (now[from] == shown[from]) ++from;
            while (now[to - 1] == shown[to - 1]) --to;
          }
          std::memcpy(shown + from, now + from, static_cast<std::size_t>(to - from));
          const int column = left / kTileWidth;
          const auto at = static_cast<std::size_t>(column);
          if ((changed >> column & 1u) == 0) {
            changed |= std::uint32_t{1} << column;
            firstX[at] = left + from;
            endX[at] = left + to;
          } else {
            // Later rows only widen the span: 2 to 6 in one row and 4 to 8 in another give 2 to 8.
            firstX[at] = std::min(firstX[at], left + from);
            endX[at] = std::max(endX[at], left + to);
          }
          rowChanged = true;
        }
      }
      if (rowChanged) {
        firstY = std::min(firstY, y);
        lastY = y;
      }
    }
    // Runs of changed tiles, each over the rows and columns that changed in it.
    for (int tile = 0; tile < kTileColumns;) {
      if ((changed >> tile & 1u) == 0) {
        ++tile;
        continue;
      }
      const int x = firstX[static_cast<std::size_t>(tile)];
      int end = endX[static_cast<std::size_t>(tile)];
      while (++tile < kTileColumns && (changed >> tile & 1u) != 0) {
        end = endX[static_cast<std::size_t>(tile)];
      }
      // The rows are shared by all changed tiles of this tile row, so a rectangle may include some
      // unchanged pixels. With firstY 5 and lastY 9 the height is 5.
      const ScreenArea area{x, firstY, end - x, lastY - firstY + 1};
      sentPixels_ += area.width * area.height;
      // One rectangle with the one just above when they line up.
      auto above = std::find_if(areas_.begin(), areas_.end(), [&](const ScreenArea& other) {
        return other.x == area.x && other.width == area.width && other.y + other.height == area.y;
      });
      if (above != areas_.end()) {
        above->height += area.height;
      } else {
        areas_.push_back(area);
      }
    }
  }
}

void SdlMachine::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) RequestQuit();
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // The window may have lost its contents or changed its layout, so the next frame sends
        // everything, even with an unchanged screen.
        wholeUploadDue_ = true;
      }
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key);
      break;
    case SDL_KEYUP:
      HandleKeyEvents(TranslateKey(SdlKeyInput{
          false, event.key.keysym.scancode, event.key.keysym.sym, event.key.keysym.mod, {}}));
      break;
    case SDL_TEXTINPUT:
      // Text with no press of its own: an input method or a compose sequence typed it.
      HandleKeyEvents(TranslateText(event.text.text, SDL_GetModState()));
      break;
    default:
      break;
  }
}

void SdlMachine::HandleKeyDown(const SDL_KeyboardEvent& key) {
  // The layout's text for a press follows it at once in the queue.
  SDL_Event text{};
  // Peeks at the head of the queue first and removes the event only if it is text. Pressing "a"
  // thus gives one key input carrying "a", and the text does not come round again as a separate
  // SDL_TEXTINPUT. Text behind some other event stays queued for HandleEvent.
  const bool withText =
      SDL_PeepEvents(&text, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
      text.type == SDL_TEXTINPUT &&
      SDL_PeepEvents(&text, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1;
  HandleKeyEvents(TranslateKey(SdlKeyInput{true, key.keysym.scancode, key.keysym.sym,
                                           key.keysym.mod, withText ? text.text.text : ""}));
}

void SdlMachine::HandleKeyEvents(const std::vector<KeyEvent>& events) {
  if (events.empty()) return;
  // The whole batch is handled before the program is woken once, so it finds all the resulting
  // state together.
  for (const KeyEvent& event : events) keyboard().Handle(event);
  NotifyKeyEvent();
}

void SdlMachine::ReportStats() const {
  const auto PerUpload = [this](std::int64_t count) {
    // With no uploads the average is reported as 0 instead of dividing by zero.
    return uploads_ > 0 ? static_cast<double>(count) / static_cast<double>(uploads_) : 0.0;
  };
  using Ms = std::chrono::duration<double, std::milli>;
  const double windowSeconds = Ms(windowTime_).count() / 1000.0;
  // A value of -1.0 means that no frame was ever presented. Otherwise the time runs from the
  // construction of the machine, not from the opening of the window.
  const double firstFrameMs = firstFrame_ ? Ms(*firstFrame_ - startTime_).count() : -1.0;
  std::fprintf(stderr,
               "veldrim: display: %lld frames in %.2f s (%.1f a second), %lld uploads of %.0f "
               "pixels (%.0f read) on average, first frame %.1f ms after start\n",
               static_cast<long long>(frames_), windowSeconds,
               windowSeconds > 0 ? static_cast<double>(frames_) / windowSeconds : 0.0,
               static_cast<long long>(uploads_), PerUpload(sentPixels_), PerUpload(readPixels_),
               firstFrameMs);
}

}  // namespace veldrim::platform
