// The Break key on Windows, from the window's key messages.

#include <SDL.h>
#include <SDL_syswm.h>

#include "host/sdl/break_key.h"

namespace veldrim::host {

void WatchForBreakKey() {
  // SDL keeps these events off by default, so without this KeyMessageOf would have none to read.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

KeyMessage KeyMessageOf(const SDL_Event& event) {
  // The subsystem is checked first because msg is a union, whose win member holds only for
  // Windows.
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_WINDOWS) {
    return KeyMessage::None;
  }
  const auto& message = event.syswm.msg->msg.win;
  switch (message.msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    // Keys pressed with Alt held arrive as the SYS messages.
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      return message.wParam == VK_CANCEL ? KeyMessage::BreakKey : KeyMessage::OtherKey;
    default:
      return KeyMessage::None;
  }
}

}  // namespace veldrim::host
