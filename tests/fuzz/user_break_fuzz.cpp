// Random key-event sequences through the keyboard handler, with the user-break check taking the
// requests in between, as the program's thread would.
//
// What must hold: every request the handler sets is taken by the next check and only by it (none
// lost, none taken twice); the pause and the printer copy change only by their requests; a break
// ends any pause; nothing but a passed press reaches the buffer, and while paused no keystroke
// does.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/break_policy.h"
#include "machine/keyboard.h"
#include "tests/fuzz/require.h"

namespace {

using veldrim::fuzz::Require;

using veldrim::app::ActOnRequests;
using veldrim::app::BreakAction;
using veldrim::app::BreakFlags;
using namespace veldrim::machine;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyboardState keyboard;
  BreakFlags flags;
  std::uint32_t setSinceTake = 0;
  int buffered = 0;  // what the buffer should hold; checked by draining it at the end

  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t byte = data[i];
    if (byte >= 0xF0) {
      // A check: take everything in one exchange and act on it.
      const std::uint32_t taken = keyboard.requests.exchange(0);
      Require(taken == setSinceTake);
      setSinceTake = 0;
      const BreakFlags before = flags;
      const BreakAction action = ActOnRequests(taken, flags);
      keyboard.paused.store(flags.paused);
      if (taken & kQuitRequest) {
        Require(action == BreakAction::Quit);
        continue;
      }
      Require(flags.printerCopy == (before.printerCopy != bool(taken & kPrinterRequest)));
      if (taken & kBreakRequest) {
        Require(action == BreakAction::Break && !flags.paused);
        flags = BreakFlags{};  // the program would end here; start afresh
        keyboard.paused.store(false);
        keyboard.buffer.Clear();
        buffered = 0;
      } else {
        Require(flags.paused == (before.paused != bool(taken & kPauseRequest)));
        Require(action == (flags.paused ? BreakAction::Wait : BreakAction::Return));
      }
      continue;
    }
    if (byte == 0xEF) {
      keyboard.Request(kQuitRequest);
      setSinceTake |= kQuitRequest;
      continue;
    }
    if (byte == 0xEE) {
      if (keyboard.buffer.Take()) --buffered;
      continue;
    }
    KeyEvent event;
    event.kind = static_cast<KeyKind>(byte % 11);
    event.pressed = byte & 0x10;
    event.ctrl = byte & 0x20;
    event.alt = byte & 0x40;
    if (byte & 0x80) event.keystroke = Keystroke{static_cast<std::uint8_t>(byte), 0};
    const bool paused = keyboard.paused.load();
    const KeyDecision decision = keyboard.Handle(event);
    setSinceTake |= decision.requests;
    const bool typed = decision.pass && event.pressed && event.keystroke;
    if (paused)
      Require(!typed || event.kind == KeyKind::Ctrl || event.kind == KeyKind::LeftShift ||
              event.kind == KeyKind::RightShift);
    if (typed && buffered < KeyboardBuffer::kCapacity) ++buffered;
  }
  while (keyboard.buffer.Take()) --buffered;
  Require(buffered == 0);
  return 0;
}
