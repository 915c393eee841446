#pragma once
// The keyboard as the program sees it, from the key events to the buffer of keystrokes.
// Key events from the machine pass through the keyboard handler. The handler may turn the reserved
// Ctrl combinations into requests. The keystrokes it does not swallow go into a buffer of 15, from
// which the program takes them.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "runtime/break_check.h"

namespace veldrim::machine {

// What one key press types. An ordinary key types its character. An extended key (a cursor,
// function or navigation key, or an Alt combination) types the character 0 and its scan code.
struct Keystroke {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;

  bool IsExtended() const { return character == 0; }
  friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

// The keys that the handler treats differently from the rest. Every other key is Other.
enum class KeyKind : std::uint8_t {
  Other,
  Break,
  NumLock,
  PrintScreen,
  Ctrl,
  LeftShift,
  RightShift,
  Alt,
  Insert,
  CapsLock,
  ScrollLock,
};

struct KeyEvent {
  KeyKind kind = KeyKind::Other;
  bool pressed = true;
  bool ctrl = false;                   // Ctrl held, as the machine's shift state says
  bool alt = false;                    // Alt held
  std::optional<Keystroke> keystroke;  // what the press types, if anything
};

// The bits of the request word. No key sets the quit request. The machine sets it when it
// can no longer give the program what the program waits for: its window was closed, a terminating
// signal came, or a key script ran out. The program then ends through the end sequence without the
// prompt.
inline constexpr std::uint32_t kPrinterRequest = 1u << 0;
inline constexpr std::uint32_t kPauseRequest = 1u << 1;
inline constexpr std::uint32_t kBreakRequest = 1u << 2;
inline constexpr std::uint32_t kQuitRequest = 1u << 3;

// The buffer of waiting keystrokes. The machine's side fills it, and the program's side empties
// it. The atomic count lets a poll of an empty buffer skip the lock.
class KeyboardBuffer {
 public:
  static constexpr int kCapacity = 15;

  bool Push(Keystroke keystroke);  // false, and the keystroke is lost, when the buffer is full
  std::optional<Keystroke> Take();
  void Clear();
  bool IsEmpty() const { return count_.load(std::memory_order_acquire) == 0; }

 private:
  mutable std::mutex mutex_;
  std::array<Keystroke, kCapacity> entries_{};
  int head_ = 0;
  std::atomic<int> count_{0};
};

// What the handler decided for one event.
struct KeyDecision {
  bool pass = true;            // the keystroke, if any, goes on to the buffer
  std::uint32_t requests = 0;  // request bits to set
  friend bool operator==(const KeyDecision&, const KeyDecision&) = default;
};

// Decides what the handler does with an event, from the paused flag and the event alone.
KeyDecision DecideKeyEvent(bool paused, const KeyEvent& event);

// The keyboard state that the machine's side and the program's side share.
struct KeyboardState {
  runtime::RequestWord requests{0};
  std::atomic<bool> paused{false};
  KeyboardBuffer buffer;

  // The keyboard handler. It runs on every key event, press and release, before anything reaches
  // the buffer.
  KeyDecision Handle(const KeyEvent& event);
  void Request(std::uint32_t bits) { requests.fetch_or(bits, std::memory_order_acq_rel); }
};

}  // namespace veldrim::machine
