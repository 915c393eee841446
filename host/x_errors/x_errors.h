#pragma once
// Keeps X errors and a lost X server from ending the program the X library's way.
// By default the X library prints a protocol error and exits the process, and on a broken
// connection it exits too. But an error about a window that went away (a request about a peer's
// window, or a late event for a window already destroyed) says nothing about ours, and a lost
// server is better ended through the program's own end sequence. The handlers are the process's, so
// their state is too: one policy for every connection the program opens.

// The X library's connection, its Display; its header is not included here, as its macros (None,
// Status, Bool) would reach every file that includes this one.
struct _XDisplay;

namespace veldrim::host {

// Puts the program's handlers in place of the X library's. An error about a window or drawable that
// no longer exists is ignored silently, unless it is the watched window's (WatchXWindow). Any
// other error is reported in the one failure report's line (its text escaped), once per kind, and
// the program goes on. A lost server is said in one line on standard error, then the handler given
// to SetXServerLostHandler is called once, on the thread that noticed. Call it again wherever
// another library may have put handlers of its own.
void KeepXErrorsFromEndingTheProgram();

// Has `display` hand a lost server back to the program rather than exit the process. After that
// nothing may be asked of the server.
void KeepXConnectionFromExiting(_XDisplay* display);

// Sets the `onLost` that a lost server calls, with its `context`; nullptr for none.
void SetXServerLostHandler(void (*onLost)(void*), void* context);
bool XServerWasLost();

// Takes an error about `window` having gone as that window's end (0: no window is watched).
void WatchXWindow(unsigned long window);
// Whether an error said that the watched window no longer exists.
bool WatchedXWindowWentAway();

}  // namespace veldrim::host
