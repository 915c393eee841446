/*
 * DecideKeyEvent judges a key event without changing anything, and Handle then carries out the
 * decision by setting request bits and filling the buffer. The buffer is a ring whose head and
 * entries are touched only under the mutex, while its count can also be read without it. Requests
 * and keystrokes are separate results, so one event can give both.
 */
#include "machine/keyboard.h"

namespace veldrim::machine {

bool KeyboardBuffer::Push(Keystroke keystroke) {
  std::lock_guard lock(mutex_);
  const int count = count_.load(std::memory_order_relaxed);
  if (count == kCapacity) return false;
  // With head_ at 13 and 4 keystrokes waiting, the new one goes to (13 + 4) % 15 = 2.
  entries_[static_cast<std::size_t>((head_ + count) % kCapacity)] = keystroke;
  count_.store(count + 1, std::memory_order_release);
  return true;
}

std::optional<Keystroke> KeyboardBuffer::Take() {
  if (IsEmpty()) return std::nullopt;
  std::lock_guard lock(mutex_);
  const int count = count_.load(std::memory_order_relaxed);
  // The count is checked again, because a Clear may have emptied the buffer before the lock was
  // taken.
  if (count == 0) return std::nullopt;
  const Keystroke keystroke = entries_[static_cast<std::size_t>(head_)];
  head_ = (head_ + 1) % kCapacity;
  count_.store(count - 1, std::memory_order_release);
  return keystroke;
}

void KeyboardBuffer::Clear() {
  std::lock_guard lock(mutex_);
  head_ = 0;
  count_.store(0, std::memory_order_release);
}

KeyDecision DecideKeyEvent(bool paused, const KeyEvent& event) {
  if (event.pressed && event.ctrl) {
    switch (event.kind) {
      case KeyKind::Break:
        if (event.alt) return {false, 0};
        return {false, paused ? kPauseRequest : kBreakRequest};
      case KeyKind::NumLock:
        if (event.alt) return {false, 0};
        return {false, paused ? 0 : kPauseRequest};
      case KeyKind::PrintScreen:
        if (paused) return {false, kPrinterRequest | kPauseRequest};
        return {true, kPrinterRequest};
      default:
        break;
    }
  }
  if (!paused) return {true, 0};
  switch (event.kind) {
    // The shift keys still pass while paused, so that the shift state stays right.
    case KeyKind::Ctrl:
    case KeyKind::LeftShift:
    case KeyKind::RightShift:
      return {true, 0};
    case KeyKind::Alt:
    case KeyKind::Insert:
    case KeyKind::CapsLock:
    // The release that follows Ctrl+NumLock comes here once paused is set, so it makes no pause
    // request.
    case KeyKind::NumLock:
    case KeyKind::ScrollLock:
      return {false, 0};
    default:
      return {false, kPauseRequest};
  }
}

KeyDecision KeyboardState::Handle(const KeyEvent& event) {
  const KeyDecision decision = DecideKeyEvent(paused.load(std::memory_order_acquire), event);
  if (decision.requests != 0) Request(decision.requests);
  if (decision.pass && event.pressed && event.keystroke) buffer.Push(*event.keystroke);
  return decision;
}

}  // namespace veldrim::machine
