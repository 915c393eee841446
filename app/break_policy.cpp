/*
 * Tests request bits in turn, while the caller's flags carry the pause and printer state from call
 * to call.
 */
#include "app/break_policy.h"

#include "machine/keyboard.h"

namespace veldrim::app {

BreakAction ActOnRequests(std::uint32_t requests, BreakFlags& flags) {
  if (requests & machine::kQuitRequest) return BreakAction::Quit;
  if (requests & machine::kPrinterRequest) flags.printerCopy = !flags.printerCopy;
  if (requests & machine::kPauseRequest) flags.paused = !flags.paused;
  if (requests & machine::kBreakRequest) {
    // Also undoes a pause toggled on just above.
    flags.paused = false;
    return BreakAction::Break;
  }
  // Zero requests during a pause still give Wait.
  return flags.paused ? BreakAction::Wait : BreakAction::Return;
}

}  // namespace veldrim::app
