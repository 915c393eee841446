#pragma once
// Keeps X errors and a lost X server from ending the program the X library's way.

struct SDL_Window;

namespace veldrim::host {

// Keeps X protocol errors from ending the program.
// By default the X library prints a protocol error and exits the process, and SDL's own handler
// passes errors on to that default. But an error on a window that went away (a request about a
// peer's window, or a late event for a window already destroyed) says nothing about ours. An error
// about a window that vanished is ignored silently. Any other error is reported in the one failure
// report's line (its text escaped), once per kind, and the program goes on.
//
// Call it both before SDL's video subsystem starts and right after. Before, because SDL keeps the
// handler it finds at its start and puts it back as it shuts down. SDL does that while it closes
// its second connection to the server, where the error of a late wake-up event to a window already
// destroyed may still wait. After, because once started SDL puts in a handler of its own, which
// would first reset the display's modes. Where there is no X library, it does nothing.
void KeepXErrorsFromEndingTheProgram();

// Makes a lost X server end the program through the program's own end sequence, rather than through
// the X library's exit. The server may have gone away, or its connection broken. The loss is said
// in one line on standard error, then `onLost(context)` is called once, on the thread that noticed.
// After that nothing may be asked of the server, so the window is given up without a word to it.
// Call this once the window is open, for SDL's connection to the server that the window's events
// come through. Where the X library cannot hand the end back (before version 1.7), the library
// still exits the process.
void EndTheProgramWhenTheXServerGoes(SDL_Window* window);
// Sets the `onLost` that a lost server calls, with its `context`.
void SetXServerLostHandler(void (*onLost)(void*), void* context);
bool XServerWasLost();

}  // namespace veldrim::host
