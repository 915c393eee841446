#pragma once
// The Break key (Ctrl with the Pause key) as the system's own messages name it.
// Windows names that key apart (VK_CANCEL), and SDL then names it by its scan code alone: as Scroll
// Lock on Windows, as Num Lock under Wine, where Ctrl+Break would pause instead. The system's
// message for a key comes through SDL just before SDL's own event for it, and says which key it
// was.

union SDL_Event;

namespace veldrim::host {

// What one of the system's messages says of the keyboard.
enum class KeyMessage { None, OtherKey, BreakKey };

// Has SDL hand over the system's messages where they name the Break key apart. Call it once SDL's
// video has started; elsewhere it does nothing.
void WatchForBreakKey();

// What `event` (an SDL_SYSWMEVENT) says: a press or release of the Break key, of another key, or
// nothing of a key.
KeyMessage KeyMessageOf(const SDL_Event& event);

}  // namespace veldrim::host
