#include "platform/sdl_x_errors.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cstdio>

namespace veldrim::platform {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using GetErrorText = int (*)(Display*, int, char*, int);

GetErrorText getErrorText = nullptr;
// One bit per error code already reported, so that a repeated error is said once.
std::array<std::atomic<bool>, 256> reported{};

int OnXError(Display* display, XErrorEvent* error) {
  // A window or drawable that no longer exists: normal between X clients, nothing to say.
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  if (reported[error->error_code].exchange(true)) return 0;
  char text[128] = "unknown error";
  if (getErrorText != nullptr) getErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "veldrim: the X server refused a request (%s, request %d); going on\n", text,
               error->request_code);
  return 0;
}

}  // namespace

void KeepXErrorsFromEndingTheProgram() {
  // The X library SDL loaded, if it loaded one: asked for without loading it again.
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return;
  const auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "XSetErrorHandler"));
  getErrorText = reinterpret_cast<GetErrorText>(dlsym(library, "XGetErrorText"));
  // SDL swaps in handlers of its own around a few calls and puts back whatever it found, so this
  // one stays in force from now on. The library stays loaded as long as SDL uses it.
  if (set != nullptr) set(&OnXError);
}

}  // namespace veldrim::platform
