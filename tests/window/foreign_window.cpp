// A window of another client's, for the screensaver's tests: a plain window of the size given,
// mapped, with its id printed in hexadecimal on standard output. With --vroot it also names itself
// the screen's virtual root (__SWM_VROOT), as a desktop that draws its own root does. It stays
// until it is destroyed or the process is ended.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: foreign_window WIDTH HEIGHT [--vroot]\n");
    return 2;
  }
  // A server just started, on a loaded machine, has once refused the first connection; so it is
  // asked again for a few seconds before the test is told there is none.
  Display* display = XOpenDisplay(nullptr);
  for (int attempt = 0; display == nullptr && attempt < 50; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    display = XOpenDisplay(nullptr);
  }
  if (display == nullptr) {
    std::fprintf(stderr, "foreign_window: no X display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(
      display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(std::atoi(argv[1])),
      static_cast<unsigned>(std::atoi(argv[2])), 0, WhitePixel(display, screen),
      WhitePixel(display, screen));
  if (argc > 3 && std::strcmp(argv[3], "--vroot") == 0) {
    const Atom vroot = XInternAtom(display, "__SWM_VROOT", False);
    XChangeProperty(display, window, vroot, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&window), 1);
  }
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify) {
      std::printf("0x%lx\n", window);
      std::fflush(stdout);
    }
    if (event.type == DestroyNotify) break;
  }
  XCloseDisplay(display);
  return 0;
}
