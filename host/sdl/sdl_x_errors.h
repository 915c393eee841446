#pragma once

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

}  // namespace veldrim::host
