#pragma once

namespace veldrim::platform {

// Keeps X protocol errors from ending the program. By default the X library prints a protocol
// error and exits the process, and SDL's own handler passes errors on to that default; but an
// error on a window that went away (a request about a peer's window, a late event for a window
// already destroyed) says nothing about ours. A window that vanishes is ignored silently; any other
// error is reported once per kind on standard error, and the program goes on. Call after SDL's
// video subsystem has started on X; elsewhere it does nothing.
void KeepXErrorsFromEndingTheProgram();

}  // namespace veldrim::platform
