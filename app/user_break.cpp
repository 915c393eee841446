/*
 * Turns request bits into one action, updating the caller's flags.
 */
#include "app/user_break.h"

#include "platform/keyboard.h"

namespace veldrim::app {

BreakAction ActOnRequests(std::uint32_t requests, BreakFlags& flags) {
  // Quit outranks the rest and leaves the flags untouched.
  if (requests & platform::kQuitRequest) return BreakAction::Quit;
  if (requests & platform::kPrinterRequest) flags.printerCopy = !flags.printerCopy;
  if (requests & platform::kPauseRequest) flags.paused = !flags.paused;
  // A break lifts even a pause just set above.
  if (requests & platform::kBreakRequest) {
    flags.paused = false;
    return BreakAction::Break;
  }
  return flags.paused ? BreakAction::Wait : BreakAction::Return;
}

}  // namespace veldrim::app
