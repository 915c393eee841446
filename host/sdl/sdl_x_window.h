#pragma once
// The window's own X connection, as SDL hands it over: when another X client destroyed the window,
// and the connection kept from exiting the process when the server goes.
// A session manager, a tool such as xdotool, or a client that kills windows may destroy it without
// a word to the program. SDL goes on drawing into the window that is gone, so the program would run
// on with nothing to show and no close button left to end it. Taken as a close instead, the window
// ends the program through its end sequence, as its close button does.

union SDL_Event;
struct SDL_Window;

namespace veldrim::host {

// Tells SDL which video drivers to try when the user named none (SDL_VIDEODRIVER). Call it before
// SDL's video starts; where there is no X, SDL's own choice stands.
void ChooseVideoDrivers();

// Has SDL hand over the X server's own events, among them the one that says a window was
// destroyed. Call it once SDL's video has started; where there is no X, it does nothing.
void WatchForDestroyedWindows();

// Whether `event` says that `window` was destroyed by someone other than SDL.
bool IsWindowDestroyed(const SDL_Event& event, SDL_Window* window);

// Makes a lost X server end the program through the program's own end sequence, rather than through
// the X library's exit (see host/x_errors). Call this once the window is open, for SDL's connection
// to the server that the window's events come through. Where the window is not on X, it does
// nothing.
void EndTheProgramWhenTheXServerGoes(SDL_Window* window);

}  // namespace veldrim::host
