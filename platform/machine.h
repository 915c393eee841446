#pragma once
// The PC around the program: its screen, keyboard, speaker, clock and console streams. The program
// calls these from its one thread; each backend (headless, windowed) implements the waits and the
// display's mode switches.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "platform/text_screen.h"
#include "platform/turn_observer.h"

namespace veldrim::platform {

class Machine {
 public:
  explicit Machine(Console console)
      : console_(console), text_(screen_), finalPicture_(std::make_unique<Picture>()) {}
  virtual ~Machine() = default;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  TextScreen& text() { return text_; }
  KeyboardState& keyboard() { return keyboard_; }
  Console& console() { return console_; }
  virtual Speaker& speaker() = 0;

  // Switches to the 640x480 16-colour mode with every pixel 0; false when the display has no such
  // mode (or no display can be had).
  virtual bool EnterGraphicsMode() = 0;
  // Puts back the text screen found at start. Called only after EnterGraphicsMode was; what the
  // screen showed until then is kept as the final picture.
  void RestoreStartScreen() {
    screen_.CopyTo(*finalPicture_);
    for (TurnObserver* observer : observers_) {
      if (observer) observer->OnEnd(*finalPicture_);
    }
    screen_.SetOpen(false);
    RestoreDisplay();
  }
  const Picture& finalPicture() const { return *finalPicture_; }

  // A keystroke from the buffer, without waiting. Called once in every turn, for the key poll.
  virtual std::optional<Keystroke> PollKeystroke() = 0;
  // Waits for a keystroke; nothing when none can come any more (then the program ends).
  virtual std::optional<Keystroke> WaitKeystroke() = 0;
  // Waits until a request bit is set (the program is paused). A machine that can give no more key
  // events sets the quit request itself.
  virtual void WaitForRequest() = 0;

  virtual TimeOfDay ReadTimeOfDay() = 0;

  // Gives back the keyboard handler and the terminal's own break checking.
  virtual void ReleaseKeyboard() {}

  // Adds a watcher of the run, before it starts; false when there is no room for another.
  bool AddObserver(TurnObserver* observer) {
    for (TurnObserver*& slot : observers_) {
      if (!slot) {
        slot = observer;
        return true;
      }
    }
    return false;
  }

 protected:
  virtual void RestoreDisplay() = 0;

  // Backends call this in PollKeystroke, right before taking the turn's keystroke.
  void NotifyTurn() {
    ++turns_;
    for (TurnObserver* observer : observers_) {
      if (observer) observer->OnTurn(turns_, screen_);
    }
  }

 private:
  Screen screen_;
  Console console_;
  TextScreen text_;
  KeyboardState keyboard_;
  std::unique_ptr<Picture> finalPicture_;
  std::array<TurnObserver*, 4> observers_{};
  std::int64_t turns_ = 0;
};

}  // namespace veldrim::platform
