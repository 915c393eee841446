#pragma once

struct SDL_Window;

namespace veldrim::host {

// Keeps X protocol errors from ending the program. By default the X library prints a protocol
// error and exits the process, and SDL's own handler passes errors on to that default; but an
// error on a window that went away (a request about a peer's window, a late event for a window
// already destroyed) says nothing about ours. A window that vanishes is ignored silently; any other
// error is reported once per kind on standard error, and the program goes on.
//
// Call it both before SDL's video subsystem starts and right after. SDL keeps the handler it finds
// at its start and puts it back as it shuts down, when it closes its second connection to the
// server, where the error of a late wake-up event to a window already destroyed may still wait;
// and once started it puts in a handler of its own, which would first reset the display's modes.
// Where there is no X library it does nothing.
void KeepXErrorsFromEndingTheProgram();

// Losing the X server (it went away, its connection broke) ends the program through its own end
// sequence rather than the X library's exit: one line on standard error, then `onLost(context)`,
// once, on the thread that noticed. After that nothing may be asked of the server: the window is
// given up without a word to it. Call once the window is open, for SDL's connection to the server
// that the window's events come through; where the X library cannot hand the end back (before
// version 1.7), it exits as before.
void EndTheProgramWhenTheXServerGoes(SDL_Window* window);
void SetXServerLostHandler(void (*onLost)(void*), void* context);
bool XServerWasLost();

}  // namespace veldrim::host
