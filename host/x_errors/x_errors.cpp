#include "host/x_errors/x_errors.h"

#include <X11/Xlib.h>

#include <array>
#include <atomic>
#include <string>

#include "host/report.h"
#include "runtime/shown_text.h"

namespace veldrim::host {

namespace {

std::atomic<bool> serverLost{false};
std::atomic<void (*)(void*)> lostHandler{nullptr};
std::atomic<void*> lostContext{nullptr};
std::atomic<unsigned long> watchedWindow{0};
std::atomic<bool> watchedWindowGone{false};
// One flag for each error code already reported, so that a repeated error is said only once.
std::array<std::atomic<bool>, 256> reported{};

int OnXError(Display* display, XErrorEvent* error) {
  // A window or drawable that no longer exists is normal between X clients: only the watched
  // window's end means anything.
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    const unsigned long watched = watchedWindow.load();
    if (watched != 0 && error->resourceid == watched) watchedWindowGone.store(true);
    return 0;
  }
  if (reported[error->error_code].exchange(true)) return 0;
  std::array<char, 128> text{};
  XGetErrorText(display, error->error_code, text.data(), static_cast<int>(text.size()));
  // The text is the server's, or its error database's: outside text, said through the one report.
  ReportFailure("the X server refused a request", runtime::ShownText(text.data()) + " (request " +
                                                      std::to_string(error->request_code) +
                                                      "); going on");
  return 0;
}

// The X library calls this when the connection breaks, and then the connection's exit handler,
// which returns instead of ending the process, so that the program ends in its own way.
int OnXIoError(Display*) {
  if (!serverLost.exchange(true)) {
    ReportFailure("the connection to the X server was lost", "ending");
    if (auto* onLost = lostHandler.load()) onLost(lostContext.load());
  }
  return 0;
}

void OnXIoErrorExit(Display*, void*) {}

}  // namespace

void KeepXErrorsFromEndingTheProgram() {
  XSetErrorHandler(&OnXError);
  XSetIOErrorHandler(&OnXIoError);
}

void KeepXConnectionFromExiting(_XDisplay* display) {
  XSetIOErrorExitHandler(display, &OnXIoErrorExit, nullptr);
}

void SetXServerLostHandler(void (*onLost)(void*), void* context) {
  lostContext.store(context);
  lostHandler.store(onLost);
}

bool XServerWasLost() {
  return serverLost.load();
}

void WatchXWindow(unsigned long window) {
  watchedWindowGone.store(false);
  watchedWindow.store(window);
}

bool WatchedXWindowWentAway() {
  return watchedWindowGone.load();
}

}  // namespace veldrim::host
