// The Break key where SDL names it by the key itself (X, Wayland, the console): nothing to correct.

#include "host/sdl/break_key.h"

namespace veldrim::host {

void WatchForBreakKey() {}

KeyMessage KeyMessageOf(const SDL_Event&) {
  return KeyMessage::None;
}

}  // namespace veldrim::host
