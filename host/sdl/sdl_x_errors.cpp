#include "host/sdl/sdl_x_errors.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cstdio>

namespace veldrim::host {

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
  // The X library that SDL loads for an X display, loaded here first if need be and kept loaded.
  void* library = dlopen("libX11.so.6", RTLD_LAZY);
  if (library == nullptr) return;  // no X on this system: nothing to keep
  const auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "XSetErrorHandler"));
  getErrorText = reinterpret_cast<GetErrorText>(dlsym(library, "XGetErrorText"));
  if (set != nullptr) set(&OnXError);
}

}  // namespace veldrim::host
