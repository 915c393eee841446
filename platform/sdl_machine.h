#pragma once
// The machine on a real screen: the program runs on a thread of its own while the main thread is
// the hardware. It pumps the window's events through the keyboard handler, as the keyboard
// interrupt would, and shows the screen at the display's refresh rate; the program never waits
// for a frame. Before the window opens and after it closes, the terminal that started the program
// is the text screen.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/key_script.h"
#include "platform/machine.h"
#include "platform/scripted_keys.h"
#include "platform/terminal.h"
#include "platform/turn_pacer.h"

// SDL stays out of the core, which includes this header.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_KeyboardEvent;
union SDL_Event;

namespace veldrim::platform {

// A rectangle of screen pixels.
struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct WindowOptions {
  std::optional<int> scale;  // the whole factor; nothing for the largest that fits the desktop
  bool fullscreen = false;
  int display = 0;     // the monitor, counted from 0
  bool stats = false;  // report the display's figures on standard error at the end
};

class SdlMachine final : public Machine {
 public:
  // Without a speaker of its own the machine is silent.
  SdlMachine(Console console, KeyScript script, std::optional<TimeOfDay> clock,
             WindowOptions window, Pace pace, std::unique_ptr<Speaker> speaker = nullptr);
  ~SdlMachine() override;

  // Call on the main thread: runs `program` on a thread of its own and serves as its hardware
  // until it has ended; gives its exit code.
  int Run(const std::function<int()>& program);

  Speaker& speaker() override { return *speaker_; }
  bool EnterGraphicsMode() override;
  std::optional<Keystroke> PollKeystroke() override;
  std::optional<Keystroke> WaitKeystroke() override;
  void WaitForRequest() override;
  TimeOfDay ReadTimeOfDay() override;

 protected:
  void RestoreDisplay() override;

 private:
  enum class Call : std::uint8_t { None, Open, Close };
  using SteadyClock = std::chrono::steady_clock;

  // The program's side.
  bool CallHardware(Call call);
  void WaitForKeyEvent(const std::function<bool()>& ready);

  // The hardware's side, on the main thread.
  void Serve();
  void RunFrame();
  bool OpenWindow();
  void CloseWindow();
  void Present();
  void PresentWithRenderer();
  void PresentToSurface();
  // Reads the rows of the screen named changed (all, when whole) into shown_ and lists in areas_
  // the tiles whose pixels differ from what was shown, merged into rectangles.
  void CollectChangedAreas(bool whole);
  void OutputSize(int& width, int& height) const;
  int Factor(int width, int height) const;
  void HandleEvent(const SDL_Event& event);
  void HandleKeyDown(const SDL_KeyboardEvent& key);
  void HandleKeyEvents(const std::vector<KeyEvent>& events);
  void ReportStats() const;

  // Any thread.
  void RequestQuit();
  void NotifyKeyEvent();

  WindowOptions options_;
  std::optional<TimeOfDay> clock_;
  ScriptedKeys keys_;
  MonotonicClock pacerClock_;
  TurnPacer pacer_;
  StartingTerminal terminal_;
  std::unique_ptr<Speaker> speaker_;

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
  std::atomic<bool> quit_{false};

  // The hardware's own state.
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool videoStarted_ = false;
  std::uint32_t shownVersion_ = 0;
  bool wholeUploadDue_ = true;
  std::unique_ptr<Picture> shown_;  // the screen as last read, and sent once areas_ are
  std::vector<ScreenArea> areas_;   // in screen pixels
  std::vector<std::uint32_t> staging_;
  std::vector<SDL_Rect> rects_;
  const SDL_Surface* shownSurface_ = nullptr;
  int shownLeft_ = 0;
  int shownTop_ = 0;
  std::array<std::uint32_t, 16> colours_{};
  SteadyClock::duration framePeriod_ = std::chrono::microseconds(16667);
  SteadyClock::time_point nextFrame_{};
  SteadyClock::time_point startTime_ = SteadyClock::now();
  std::optional<SteadyClock::time_point> firstFrame_;
  SteadyClock::time_point windowOpened_{};
  SteadyClock::duration windowTime_{};
  std::int64_t frames_ = 0;
  std::int64_t uploads_ = 0;
  std::int64_t sentPixels_ = 0;  // screen pixels, before scaling
  std::int64_t readPixels_ = 0;
};

}  // namespace veldrim::platform
