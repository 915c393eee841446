#include "host/sdl/sdl_x_errors.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <array>
#include <atomic>
#include <string>

#include "host/report.h"
#include "runtime/shown_text.h"

namespace veldrim::host {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using GetErrorText = int (*)(Display*, int, char*, int);
using IoErrorHandler = int (*)(Display*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using IoErrorExitHandler = void (*)(Display*, void*);
using SetIoErrorExitHandler = void (*)(Display*, IoErrorExitHandler, void*);

GetErrorText getErrorText = nullptr;
SetIoErrorExitHandler setIoErrorExitHandler = nullptr;

std::atomic<bool> serverLost{false};
std::atomic<void (*)(void*)> lostHandler{nullptr};
std::atomic<void*> lostContext{nullptr};
// One flag for each error code already reported, so that a repeated error is said only once.
std::array<std::atomic<bool>, 256> reported{};

int OnXError(Display* display, XErrorEvent* error) {
  // A window or drawable that no longer exists is normal between X clients, so it is not reported.
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  if (reported[error->error_code].exchange(true)) return 0;
  char text[128] = "unknown error";
  if (getErrorText != nullptr) getErrorText(display, error->error_code, text, sizeof text);
  // The text is the server's, or its error database's: outside text, said through the one report.
  ReportFailure("the X server refused a request", runtime::ShownText(text) + " (request " +
                                                      std::to_string(error->request_code) +
                                                      "); going on");
  return 0;
}

// The X library calls this when the connection breaks, and then its exit handler. The library's own
// exit handler exits the process, but ours returns, and the program ends in its own way.
int OnXIoError(Display* display) {
  if (!serverLost.exchange(true)) {
    ReportFailure("the connection to the X server was lost", "ending");
    if (auto* onLost = lostHandler.load()) onLost(lostContext.load());
  }
  // The connection was given an exit handler that returns. With any other, the library would exit.
  (void)display;
  return 0;
}

void OnXIoErrorExit(Display*, void*) {}

}  // namespace

void SetXServerLostHandler(void (*onLost)(void*), void* context) {
  lostContext.store(context);
  lostHandler.store(onLost);
}

bool XServerWasLost() {
  return serverLost.load();
}

void EndTheProgramWhenTheXServerGoes(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (setIoErrorExitHandler == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  setIoErrorExitHandler(info.info.x11.display, &OnXIoErrorExit, nullptr);
}

void KeepXErrorsFromEndingTheProgram() {
  // Loads the X library that SDL loads for an X display, first if need be, and keeps it loaded.
  void* library = dlopen("libX11.so.6", RTLD_LAZY);
  if (library == nullptr) return;  // no X on this system: nothing to keep
  const auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "XSetErrorHandler"));
  getErrorText = reinterpret_cast<GetErrorText>(dlsym(library, "XGetErrorText"));
  if (set != nullptr) set(&OnXError);
  // Without the exit handler (an X library before 1.7) a lost server still exits the process.
  setIoErrorExitHandler =
      reinterpret_cast<SetIoErrorExitHandler>(dlsym(library, "XSetIOErrorExitHandler"));
  const auto setIo = reinterpret_cast<SetIoErrorHandler>(dlsym(library, "XSetIOErrorHandler"));
  if (setIo != nullptr && setIoErrorExitHandler != nullptr) setIo(&OnXIoError);
}

}  // namespace veldrim::host
