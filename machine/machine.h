#pragma once
// The machine the program runs on: the emulated PC's screen, text screen, keyboard, speaker, time
// of day and console, and the work of each turn, done in one order for every backend.
// The program calls it from its one thread. The backends (headless, the window, the screensaver,
// the page) build on host::HostMachine, which has the waits and the time of day written once for
// all of them; each adds its display, its speaker and its key events. Nothing here calls the
// operating system.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "machine/console.h"
#include "machine/keyboard.h"
#include "machine/screen.h"
#include "machine/screen_catch_up.h"
#include "machine/speaker.h"
#include "machine/text_screen.h"
#include "machine/time_of_day.h"
#include "machine/turn_hook.h"
#include "machine/turn_observer.h"

namespace veldrim::machine {

class Machine {
 public:
  explicit Machine(std::unique_ptr<Console> console);
  virtual ~Machine() = default;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  TextScreen& text() { return text_; }
  KeyboardState& keyboard() { return keyboard_; }
  Console& console() { return *console_; }
  virtual Speaker& speaker() = 0;

  // Switches to the 640x480 16-colour mode with every pixel 0 and the text cursor home. Returns
  // false when the display has no such mode, or when no display can be had.
  bool EnterGraphicsMode();
  // Puts back the text screen found at the start. It is called only after EnterGraphicsMode. What
  // the screen showed until then is kept as the final picture.
  void RestoreStartScreen();
  const Picture& finalPicture() const { return *finalPicture_; }

  // The program begins a turn; the turns are counted from 1.
  void BeginTurn() { ++turns_; }
  // The turns begun so far.
  std::int64_t turns() const { return turns_; }

  // Takes a keystroke from the buffer without waiting. The program calls it once in every turn, for
  // the key poll. It first does the turn's work, in the same order for every backend: the pace,
  // the turn observers, the scripted keys due, and then the clock.
  std::optional<Keystroke> PollKeystroke();
  // Does the turn's work without taking a keystroke, for a key poll that reads its key elsewhere,
  // such as from a redirected input. Any keystroke stays in the buffer.
  void RunTurnWork();
  // Waits for a keystroke. Returns nothing when no keystroke can come any more, and the program
  // then ends.
  virtual std::optional<Keystroke> WaitKeystroke() = 0;
  // Waits, while the program is paused, until a request bit is set. A machine that can give no more
  // key events sets the quit request itself.
  virtual void WaitForRequest() = 0;

  virtual TimeOfDay ReadTimeOfDay() = 0;

  // Gives back the keyboard handler, and restores the terminal's own break checking.
  virtual void ReleaseKeyboard() {}

  // Adds a watcher of the run, before the run starts. Returns false when there is no room for
  // another.
  bool AddObserver(TurnObserver* observer);
  // Whether anything may read the screen while the program runs without first asking for it to be
  // caught up, such as a presenter on a thread of its own or a watcher that copies every turn. When
  // nothing does, the screen needs to be right only where the program stops to look (a request, an
  // error, its closing text, its end) and where a looker calls CatchUpScreen.
  bool ScreenIsWatched() const;
  // The program hands over the call that draws what it owes, before its first turn.
  void SetScreenCatchUp(ScreenCatchUp catchUp) { catchUp_ = catchUp; }
  // Brings the screen to the one the figure-by-figure drawing shows at this moment. A looker that
  // reads the screen only at moments of its own calls this first, on the program's thread or while
  // the program waits; then the faces can wait between its looks. It costs nothing when nothing is
  // owed.
  void CatchUpScreen() { catchUp_(); }

 protected:
  // Shows the cleared graphics screen; false when the backend can show none.
  virtual bool OpenDisplay() = 0;
  // Gives the display back as it was before OpenDisplay.
  virtual void RestoreDisplay() = 0;
  // Takes the turn's keystroke, once the turn's work is done. A backend whose keystrokes do not
  // arrive through the buffer overrides this.
  virtual std::optional<Keystroke> TakeKeystroke() { return keyboard_.buffer.Take(); }
  // Hands the machine the work for one stage of the turn. Each stage has at most one hook, and
  // nullptr means none.
  void SetTurnHook(TurnStage stage, TurnHook* hook) {
    hooks_[static_cast<std::size_t>(stage)] = hook;
  }
  // Says that the machine's presenter reads the screen only after CatchUpScreen, so that it does
  // not count as watching. Call it before the run starts.
  void PresentOnlyCaughtUp() { presentsCaughtUp_ = true; }
  // Tells the turn observers that the program begins, or ends, a wait for a key.
  void NotifyKeyWait(bool begins);

 private:
  void RunHook(TurnStage stage) {
    if (TurnHook* hook = hooks_[static_cast<std::size_t>(stage)]) {
      hook->BeforeKeyPoll(turns_, keyboard_);
    }
  }

  Screen screen_;
  std::unique_ptr<Console> console_;
  TextScreen text_;
  KeyboardState keyboard_;
  std::unique_ptr<Picture> finalPicture_;
  std::array<TurnObserver*, 4> observers_{};
  std::array<TurnHook*, kTurnStages> hooks_{};
  std::int64_t turns_ = 0;
  ScreenCatchUp catchUp_;
  bool presentsCaughtUp_ = false;
};

}  // namespace veldrim::machine
