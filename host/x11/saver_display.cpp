#include "host/x11/saver_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "host/os/descriptor.h"
#include "host/os/pipe.h"
#include "host/report.h"
#include "host/x11/saver_picture.h"
#include "host/x_errors/x_errors.h"
#include "runtime/shown_text.h"

namespace veldrim::host {

namespace {

// The picture is sent at most this often. Displays refresh at least this fast, so no frame of
// theirs is drawn twice for nothing.
constexpr auto kFramePeriod = std::chrono::nanoseconds(1'000'000'000 / 60);

std::string WindowName(unsigned long window) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "0x%lx", window);
  return text.data();
}

// The window named by a __SWM_VROOT property on a child of the root (a desktop that draws its own
// root), else the root.
Window VirtualRoot(Display* display) {
  const Window root = DefaultRootWindow(display);
  const Atom vroot = XInternAtom(display, "__SWM_VROOT", False);
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = root;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0) return root;
  for (unsigned i = 0; i < count && found == root; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], vroot, 0, 1, False, XA_WINDOW, &type, &format,
                           &items, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && items == 1 && data != nullptr) {
      found = *reinterpret_cast<Window*>(data);
    }
    if (data != nullptr) XFree(data);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

struct XSaverDisplay::Connection {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  int width = 0;
  int height = 0;
  bool hidden = false;

  ~Connection() {
    // After the server is lost, nothing more may be asked of the library.
    if (display != nullptr && !XServerWasLost()) XCloseDisplay(display);
  }
};

std::unique_ptr<XSaverDisplay> XSaverDisplay::Open(const Settings& settings, std::string& error) {
  auto x = std::make_unique<Connection>();
  x->display = XOpenDisplay(nullptr);
  if (x->display == nullptr) {
    const char* name = std::getenv("DISPLAY");
    error = name == nullptr || name[0] == '\0'
                ? std::string("DISPLAY is not set, so there is no X server to draw on")
                : "no X server answers on display '" + runtime::ShownText(name) + "'";
    return nullptr;
  }
  KeepXErrorsFromEndingTheProgram();
  KeepXConnectionFromExiting(x->display);
  x->window = settings.window ? *settings.window : VirtualRoot(x->display);
  const std::string name = "window " + WindowName(x->window);
  // The window destroyed under us is its end.
  WatchXWindow(x->window);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(x->display, x->window, &attributes) == 0) {
    error = "there is no " + name;
    return nullptr;
  }
  if (attributes.visual->c_class != TrueColor) {
    constexpr std::array<const char*, 6> kClasses{"StaticGray",  "GrayScale", "StaticColor",
                                                  "PseudoColor", "TrueColor", "DirectColor"};
    const int visualClass = attributes.visual->c_class;
    error = name + " has a " +
            (visualClass >= 0 && visualClass < 6 ? kClasses[static_cast<std::size_t>(visualClass)]
                                                 : "strange") +
            " visual, and only a TrueColor one is drawn";
    return nullptr;
  }
  // Its own changes, its exposures, whether it can be seen, and its end; no input, which is the
  // daemon's.
  XSelectInput(x->display, x->window, StructureNotifyMask | ExposureMask | VisibilityChangeMask);
  // The size as of the selection: any later change comes as an event.
  if (XGetWindowAttributes(x->display, x->window, &attributes) == 0 || WatchedXWindowWentAway()) {
    error = "the " + name + " went away";
    return nullptr;
  }
  x->visual = attributes.visual;
  x->depth = attributes.depth;
  x->width = attributes.width;
  x->height = attributes.height;
  // A window that is not viewable yet becomes so with a visibility event.
  x->hidden = attributes.map_state != IsViewable;
  std::unique_ptr<XSaverDisplay> display(new XSaverDisplay(std::move(x), settings.scaling));
  if (!os::MakePipe(display->wakeRead_, display->wakeWrite_)) {
    error = "no pipe to be had";
    return nullptr;
  }
  display->thread_ = std::thread([raw = display.get()] { raw->Serve(); });
  return display;
}

XSaverDisplay::XSaverDisplay(std::unique_ptr<Connection> connection, Scaling scaling)
    : x_(std::move(connection)),
      scaling_(scaling),
      picture_(std::make_unique<SaverPicture>(x_->display, x_->window, x_->visual, x_->depth)),
      width_(x_->width),
      height_(x_->height),
      hidden_(x_->hidden) {}

XSaverDisplay::~XSaverDisplay() {
  if (thread_.joinable()) {
    stopping_.store(true, std::memory_order_release);
    const char byte = 0;
    while (os::WriteSome(wakeWrite_, &byte, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  os::CloseFd(wakeRead_);
  os::CloseFd(wakeWrite_);
  // With the server lost, the picture's resources are left as they are: freeing them would ask
  // the library to talk to it.
  if (XServerWasLost()) {
    (void)picture_.release();
  }
}

void XSaverDisplay::Serve() {
  using Clock = std::chrono::steady_clock;
  bool live = true;
  auto nextFrame = Clock::now();
  while (!stopping_.load(std::memory_order_acquire)) {
    if (live && !HandleEvents()) {
      // The window or the server is gone: the saver ends, and nothing more is drawn.
      live = false;
      End();
    }
    const auto now = Clock::now();
    if (live && now >= nextFrame) {
      Present();
      nextFrame += kFramePeriod;
      if (nextFrame < now) nextFrame = now + kFramePeriod;
    }
    if (live) XFlush(x_->display);
    const std::array<int, 2> waits{wakeRead_, live ? ConnectionNumber(x_->display) : -1};
    std::array<bool, 2> ready{};
    const auto left =
        std::chrono::duration_cast<std::chrono::nanoseconds>(nextFrame - Clock::now());
    os::WaitForInput(
        waits, ready,
        live ? std::max(left, std::chrono::nanoseconds(0)) : std::chrono::nanoseconds(-1));
    if (ready[0]) {
      char bytes[16];
      while (os::ReadSome(wakeRead_, bytes, sizeof bytes) > 0) {
      }
    }
  }
}

bool XSaverDisplay::HandleEvents() {
  Display* display = x_->display;
  while (!XServerWasLost() && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case Expose:
        whole_ = true;
        break;
      case ConfigureNotify:
        if (event.xconfigure.window == x_->window) {
          width_ = event.xconfigure.width;
          height_ = event.xconfigure.height;
          whole_ = true;
        }
        break;
      case UnmapNotify:
        if (event.xunmap.window == x_->window) hidden_ = true;
        break;
      case VisibilityNotify:
        // Shown again, the window is exposed too, and drawn whole.
        hidden_ = event.xvisibility.state == VisibilityFullyObscured;
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == x_->window) windowDestroyed_ = true;
        break;
      default:
        break;
    }
  }
  return !windowDestroyed_ && !WatchedXWindowWentAway() && !XServerWasLost();
}

void XSaverDisplay::Present() {
  // Nobody would see it; the emulated time goes on all the same.
  if (hidden_) return;
  WithScreen([this](machine::Screen& screen, bool newScreen) {
    const std::uint32_t version = screen.Version();
    if (!whole_ && !newScreen && version == shownVersion_) return;
    shownVersion_ = version;
    collector_.Collect(screen, whole_);
    const Placement placement = Place(width_, height_, scaling_, std::nullopt);
    if (picture_->Show(collector_.areas(), collector_.shown(), placement, width_, height_,
                       whole_)) {
      whole_ = false;
      return;
    }
    // Drawn again whole once there is memory for it.
    whole_ = true;
    if (!memoryReported_) {
      memoryReported_ = true;
      ReportFailure("no memory for the picture at the window's size",
                    std::to_string(width_) + "x" + std::to_string(height_) + "; going on");
    }
  });
}

}  // namespace veldrim::host
