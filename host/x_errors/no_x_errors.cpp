// The X error policy on a system without X: no connection, so no error and no lost server.

#include "host/x_errors/x_errors.h"

namespace veldrim::host {

void KeepXErrorsFromEndingTheProgram() {}
void KeepXConnectionFromExiting(_XDisplay*) {}
void SetXServerLostHandler(void (*)(void*), void*) {}
bool XServerWasLost() {
  return false;
}
void WatchXWindow(unsigned long) {}
bool WatchedXWindowWentAway() {
  return false;
}

}  // namespace veldrim::host
