#include "host/sdl/sdl_machine.h"

#include <SDL.h>

#include <algorithm>
#include <exception>
#include <thread>
#include <utility>

#include "host/sdl/break_key.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sdl_window.h"
#include "host/x_errors/x_errors.h"

namespace veldrim::host {

namespace {

class QuietSpeaker final : public machine::Speaker {
 public:
  void Sound(const machine::ToneRequest&, const runtime::BreakCheck&) override {}
  void Silence() override {}
};

// How long the hardware's event wait runs at most before it looks for a call from the program. The
// program does not wake the wait through SDL's event queue. On X, that would send an event to the
// window from the program's thread, and the event can reach the server after the hardware destroyed
// the window.
constexpr int kCallLookMs = 4;

}  // namespace

SdlMachine::SdlMachine(std::unique_ptr<machine::Console> console, RunSettings settings,
                       WindowOptions window, std::unique_ptr<machine::Speaker> speaker)
    : HostMachine(std::move(console), std::move(settings)),
      stats_(window.stats),
      speaker_(speaker ? std::move(speaker) : std::make_unique<QuietSpeaker>()),
      window_(std::make_unique<SdlWindow>(window, screen())) {
  SetSpeaker(*speaker_);
}

SdlMachine::~SdlMachine() {
  CloseWindow();
}

const std::optional<WindowState>& SdlMachine::windowState() const {
  return window_->lastState();
}

int SdlMachine::Run(const std::function<int()>& program) {
  // A lost X server ends the program as closing the window does.
  SetXServerLostHandler([](void* machine) { static_cast<SdlMachine*>(machine)->RequestQuit(); },
                        this);
  int exitCode = 0;
  // A failure to get memory on the program's thread ends the program on this one, where the caller
  // can say it.
  std::exception_ptr failure;
  std::thread programThread;
  try {
    programThread = std::thread([&] {
      try {
        exitCode = program();
      } catch (...) {
        failure = std::current_exception();
      }
      {
        std::lock_guard lock(mutex_);
        programEnded_ = true;
      }
      callWaiting_.store(true, std::memory_order_release);
      hardwareWake_.notify_one();
    });
  } catch (...) {
    SetXServerLostHandler(nullptr, nullptr);
    throw;
  }
  Serve();
  programThread.join();
  SetXServerLostHandler(nullptr, nullptr);
  CloseWindow();
  if (failure) std::rethrow_exception(failure);
  if (stats_) window_->ReportStats();
  return exitCode;
}

// --- The program's side ---

bool SdlMachine::OpenDisplay() {
  return CallHardware(Call::Open);
}

void SdlMachine::RestoreDisplay() {
  CallHardware(Call::Close);
}

bool SdlMachine::WaitForKeyEvent(KeyWait wait) {
  if (!windowOpen_.load(std::memory_order_acquire)) {
    // With no window, nothing can resume a paused program.
    if (wait == KeyWait::Request) return false;
    // The key comes from the terminal that started the program.
    const auto byte = terminal_.ReadKey();
    if (!byte) return false;
    keyboard().buffer.Push(machine::Keystroke{*byte, 0});
    return true;
  }
  std::unique_lock lock(mutex_);
  keyEvent_.wait(lock, [this, wait] {
    if (IsQuitting()) return true;
    if (wait == KeyWait::Keystroke) return !keyboard().buffer.IsEmpty();
    return keyboard().requests.load(std::memory_order_acquire) != 0;
  });
  return true;
}

void SdlMachine::WakeKeyWait() {
  if (IsQuitting()) terminal_.Interrupt();
  NotifyKeyEvent();
}

bool SdlMachine::CallHardware(Call call) {
  std::unique_lock lock(mutex_);
  pendingCall_ = call;
  callAnswered_ = false;
  callWaiting_.store(true, std::memory_order_release);
  hardwareWake_.notify_one();
  callDone_.wait(lock, [this] { return callAnswered_; });
  return callResult_;
}

// --- Any thread ---

void SdlMachine::NotifyKeyEvent() {
  // Taking the lock orders the notification after any waiter's check of its condition, so that no
  // wake-up is lost.
  { std::lock_guard lock(mutex_); }
  keyEvent_.notify_all();
}

// --- The hardware's side ---

void SdlMachine::Serve() {
  for (;;) {
    Call call = Call::None;
    {
      std::unique_lock lock(mutex_);
      // Without a window, or with its server gone, there are no events to wait for.
      if (!windowOpen_.load(std::memory_order_relaxed) || XServerWasLost()) {
        hardwareWake_.wait(lock, [this] { return pendingCall_ != Call::None || programEnded_; });
      }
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
      continue;
    }
    RunFrame();
  }
}

void SdlMachine::RunFrame() {
  {
    const std::lock_guard<std::mutex> lock(noteMutex_);
    window_->ShowTitle(keyboard().paused.load(std::memory_order_relaxed), titleNote_);
  }
  // Handles events until the frame is due. A call from the program cuts the wait short.
  for (;;) {
    if (callWaiting_.load(std::memory_order_acquire)) return;
    const auto now = SteadyClock::now();
    if (now >= nextFrame_) break;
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
  window_->Present();
  const auto after = SteadyClock::now();
  if (after - before > std::chrono::milliseconds(2)) {
    // The present waited for the vertical blank, so the next frame aims just short of the next one.
    nextFrame_ = after + window_->framePeriod() - std::chrono::milliseconds(3);
  } else {
    // With no vsync to lean on, the rate is kept by the clock.
    nextFrame_ += window_->framePeriod();
    if (nextFrame_ < after) nextFrame_ = after + window_->framePeriod();
  }
}

bool SdlMachine::OpenWindow() {
  if (!window_->Open()) return false;
  windowOpen_.store(true, std::memory_order_release);
  window_->Present();
  nextFrame_ = SteadyClock::now() + window_->framePeriod();
  return true;
}

void SdlMachine::CloseWindow() {
  windowOpen_.store(false, std::memory_order_release);
  window_->Close();
}

void SdlMachine::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) RequestQuit();
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) window_->ContentsLost();
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) window_->Resized();
      break;
    case SDL_SYSWMEVENT:
      // Another client destroyed the window: that is its close too.
      if (window_->NoteDestroyed(event)) RequestQuit();
      if (const KeyMessage key = KeyMessageOf(event); key != KeyMessage::None) {
        breakKeyNext_ = key == KeyMessage::BreakKey;
      }
      break;
    case SDL_MOUSEMOTION:
      window_->MouseMoved();
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(WithBreakKey(event.key));
      break;
    case SDL_KEYUP: {
      const SDL_KeyboardEvent key = WithBreakKey(event.key);
      // The release of a key the window kept for itself is the window's too.
      if (windowKeys_.erase(key.keysym.scancode) > 0) break;
      HandleKeyEvents(TranslateKey(
          SdlKeyInput{false, key.keysym.scancode, key.keysym.sym, key.keysym.mod, {}}));
      break;
    }
    case SDL_TEXTINPUT:
      // Text with no press of its own was typed by an input method or a compose sequence.
      HandleKeyEvents(TranslateText(event.text.text, SDL_GetModState()));
      break;
    default:
      break;
  }
}

SDL_KeyboardEvent SdlMachine::WithBreakKey(SDL_KeyboardEvent key) {
  if (breakKeyNext_) {
    key.keysym.scancode = SDL_SCANCODE_PAUSE;
    key.keysym.sym = SDLK_PAUSE;
    breakKeyNext_ = false;
  }
  return key;
}

void SdlMachine::HandleKeyDown(const SDL_KeyboardEvent& key) {
  // The layout's text for a press comes right after the press in the queue, so it is taken along.
  SDL_Event text{};
  const bool withText =
      SDL_PeepEvents(&text, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
      text.type == SDL_TEXTINPUT &&
      SDL_PeepEvents(&text, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1;
  if (IsWindowKey(key.keysym.scancode, key.keysym.mod)) {
    // A window key held down repeats, but it switches only once a press.
    if (key.repeat == 0) window_->ToggleFullscreen();
    windowKeys_.insert(key.keysym.scancode);
    return;
  }
  HandleKeyEvents(TranslateKey(SdlKeyInput{true, key.keysym.scancode, key.keysym.sym,
                                           key.keysym.mod, withText ? text.text.text : ""}));
}

void SdlMachine::HandleKeyEvents(const std::vector<machine::KeyEvent>& events) {
  if (events.empty()) return;
  for (const machine::KeyEvent& event : events) keyboard().Handle(event);
  NotifyKeyEvent();
}

}  // namespace veldrim::host
