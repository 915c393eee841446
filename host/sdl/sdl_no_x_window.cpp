// The window's X connection where there is no X (Windows): nothing to watch, and SDL itself tells
// the program when its window goes.

#include <SDL.h>

#include "host/sdl/sdl_x_window.h"

namespace veldrim::host {

void ChooseVideoDrivers() {}

void WatchForDestroyedWindows() {}

bool IsWindowDestroyed(const SDL_Event&, SDL_Window*) {
  return false;
}

void EndTheProgramWhenTheXServerGoes(SDL_Window*) {}

}  // namespace veldrim::host
