#include "host/win_saver/win_saver_display.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <new>
#include <vector>

#include "host/picture/enlarged_picture.h"
#include "host/picture/packed_colours.h"
#include "host/report.h"
#include "host/win_saver/window_class.h"
#include "machine/changed_areas.h"

namespace veldrim::host {

namespace {

using machine::kScreenHeight;
using machine::kScreenWidth;

// The picture is drawn at most this often. Displays refresh at least this fast, so no frame of
// theirs is drawn twice for nothing.
constexpr auto kFramePeriod = std::chrono::nanoseconds(1'000'000'000 / 60);
// How far the mouse may drift, in pixels, before the saver takes it as the user's move: a table's
// knock or a jittery sensor is no wish to see the desktop.
constexpr int kMouseSlack = 4;
// Posted to the window's thread to end its loop.
constexpr UINT kStopMessage = WM_APP + 1;
constexpr wchar_t kClassName[] = L"veldrim screensaver";

}  // namespace

// The window and everything that only its thread touches.
struct WinSaverDisplay::Window {
  Window(WinSaverDisplay& owner, const Settings& asked) : display(owner), settings(asked) {}

  WinSaverDisplay& display;
  Settings settings;
  HWND window = nullptr;
  DWORD thread = 0;
  std::atomic<bool> stopping{false};
  int width = 0;
  int height = 0;
  bool whole = true;  // the window's pixels are lost, or it has a new size
  POINT firstMouse{};
  std::uint32_t shownVersion = 0;
  bool memoryReported = false;
  machine::ChangedAreaCollector collector;
  Placement placement{0, {}};
  EnlargedPicture picture;
  std::vector<std::uint32_t> target;  // the placement's target, as the DIB that is drawn

  bool Make(std::string& error);
  void Serve();
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void UsersMove();
  void Present();
  bool Resize(const Placement& next);
  void Send(HDC dc, const Rect& region);
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

LRESULT CALLBACK WinSaverDisplay::Window::Procedure(HWND window, UINT message, WPARAM wParam,
                                                    LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (self->window == nullptr) self->window = window;
  return self->Handle(message, wParam, lParam);
}

bool WinSaverDisplay::Window::Make(std::string& error) {
  thread = GetCurrentThreadId();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterWindowClass(kClassName, &Procedure)) {
    error = "the system refused the saver's window class";
    return false;
  }
  HWND made = nullptr;
  if (settings.parent) {
    const auto parent = reinterpret_cast<HWND>(*settings.parent);
    RECT area{};
    if (IsWindow(parent) == FALSE || GetClientRect(parent, &area) == FALSE) {
      error = "there is no window " + std::to_string(*settings.parent) + " to preview in";
      return false;
    }
    made = CreateWindowExW(0, kClassName, L"veldrim preview", WS_CHILD | WS_VISIBLE, 0, 0,
                           area.right - area.left, area.bottom - area.top, parent, nullptr,
                           instance, this);
  } else {
    made =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, L"veldrim screensaver",
                        WS_POPUP | WS_VISIBLE, GetSystemMetrics(SM_XVIRTUALSCREEN),
                        GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN),
                        GetSystemMetrics(SM_CYVIRTUALSCREEN), nullptr, nullptr, instance, this);
    GetCursorPos(&firstMouse);
    // The cursor's count is the thread's: this one owns the window.
    ShowCursor(FALSE);
  }
  if (made == nullptr) {
    error = "the system refused the saver's window";
    return false;
  }
  window = made;
  RECT area{};
  GetClientRect(window, &area);
  width = area.right - area.left;
  height = area.bottom - area.top;
  if (!settings.parent) SetForegroundWindow(window);
  return true;
}

void WinSaverDisplay::Window::Serve() {
  using Clock = std::chrono::steady_clock;
  auto nextFrame = Clock::now();
  while (!stopping.load(std::memory_order_acquire)) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
      if (message.message == kStopMessage) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // The pane's owner may end without its windows going first.
    if (window != nullptr && settings.parent &&
        IsWindow(reinterpret_cast<HWND>(*settings.parent)) == FALSE) {
      DestroyWindow(window);
    }
    if (window == nullptr) {
      display.End();
    }
    const auto now = Clock::now();
    if (window != nullptr && now >= nextFrame) {
      Present();
      nextFrame += kFramePeriod;
      if (nextFrame < now) nextFrame = now + kFramePeriod;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(nextFrame - Clock::now()).count();
    const DWORD wait =
        window == nullptr ? INFINITE : static_cast<DWORD>(std::max<long long>(left, 0));
    if (stopping.load(std::memory_order_acquire)) break;
    MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  if (window != nullptr) DestroyWindow(window);
}

void WinSaverDisplay::Window::UsersMove() {
  // Only the saver over the monitors owns the input; the preview shows, and the dialog around it
  // takes the keys.
  if (!settings.parent) display.End();
}

LRESULT WinSaverDisplay::Window::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      whole = true;
      return 0;
    }
    case WM_ERASEBKGND:
      // The whole picture is drawn at the next frame, bars and all.
      whole = true;
      return 1;
    case WM_SIZE:
      width = LOWORD(lParam);
      height = HIWORD(lParam);
      whole = true;
      return 0;
    case WM_SETCURSOR:
      if (!settings.parent) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      UsersMove();
      if (!settings.parent) return 0;
      break;
    case WM_MOUSEMOVE: {
      POINT now{};
      GetCursorPos(&now);
      if (std::abs(now.x - firstMouse.x) > kMouseSlack ||
          std::abs(now.y - firstMouse.y) > kMouseSlack) {
        UsersMove();
      }
      return 0;
    }
    case WM_SYSCOMMAND:
      // A saver already runs: the system's own start of one, or a move to close it by the
      // window's menu, are the saver's to refuse.
      if (!settings.parent && ((wParam & 0xFFF0) == SC_SCREENSAVE)) return 0;
      break;
    case WM_CLOSE:
      display.End();
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      // The pane's window destroys its children as it goes.
      window = nullptr;
      display.End();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool WinSaverDisplay::Window::Resize(const Placement& next) {
  placement = Placement{0, {}};
  try {
    target.assign(static_cast<std::size_t>(next.target.width) * next.target.height, 0);
  } catch (const std::bad_alloc&) {
    target = {};
    return false;
  }
  if (!picture.Place(next, 0, 0)) {
    target = {};
    return false;
  }
  placement = next;
  return true;
}

void WinSaverDisplay::Window::Send(HDC dc, const Rect& region) {
  if (region.width <= 0 || region.height <= 0) return;
  // The region's rows alone, as a top-down DIB as wide as the target, so that the source's rows
  // are counted the same way whatever the system's origin for a DIB.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = placement.target.width;
  info.bmiHeader.biHeight = -region.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const std::uint32_t* rows =
      target.data() + static_cast<std::size_t>(region.y) * placement.target.width;
  StretchDIBits(dc, placement.target.x + region.x, placement.target.y + region.y, region.width,
                region.height, region.x, 0, region.width, region.height, rows, &info,
                DIB_RGB_COLORS, SRCCOPY);
}

void WinSaverDisplay::Window::Present() {
  display.WithScreen([this](machine::Screen& screen, bool newScreen) {
    const std::uint32_t version = screen.Version();
    if (!whole && !newScreen && version == shownVersion) return;
    shownVersion = version;
    collector.Collect(screen, whole);
    const Placement next = Place(width, height, settings.scaling, std::nullopt);
    if (next != placement) {
      if (!Resize(next)) {
        // Drawn again whole once there is memory for it.
        whole = true;
        if (!memoryReported) {
          memoryReported = true;
          ReportFailure("no memory for the picture at the window's size",
                        std::to_string(width) + "x" + std::to_string(height) + "; going on");
        }
        return;
      }
      whole = true;
    }
    const PixelView to{target.data(), placement.target.width, placement.target.height,
                       placement.target.width};
    HDC dc = GetDC(window);
    if (dc == nullptr) return;
    if (whole) {
      // The bars around the picture, black.
      const Rect& t = placement.target;
      const std::array<RECT, 4> bars{RECT{0, 0, width, t.y}, RECT{0, t.y + t.height, width, height},
                                     RECT{0, t.y, t.x, t.y + t.height},
                                     RECT{t.x + t.width, t.y, width, t.y + t.height}};
      const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
      for (const RECT& bar : bars) {
        if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
      }
      Send(dc, picture.Draw(to, machine::ScreenArea{0, 0, kScreenWidth, kScreenHeight},
                            collector.shown(), kPackedColours));
    } else {
      for (const machine::ScreenArea& area : collector.areas()) {
        Send(dc, picture.Draw(to, area, collector.shown(), kPackedColours));
      }
    }
    GdiFlush();
    ReleaseDC(window, dc);
    whole = false;
  });
}

std::unique_ptr<WinSaverDisplay> WinSaverDisplay::Open(const Settings& settings,
                                                       std::string& error) {
  std::unique_ptr<WinSaverDisplay> display(new WinSaverDisplay(settings));
  std::promise<std::string> made;
  std::future<std::string> result = made.get_future();
  display->thread_ = std::thread([window = display->window_.get(), &made] {
    std::string fault;
    const bool ok = window->Make(fault);
    made.set_value(fault);
    if (ok) window->Serve();
  });
  error = result.get();
  if (!error.empty()) {
    display->thread_.join();
    return nullptr;
  }
  return display;
}

WinSaverDisplay::WinSaverDisplay(const Settings& settings)
    : window_(std::make_unique<Window>(*this, settings)) {}

WinSaverDisplay::~WinSaverDisplay() {
  if (thread_.joinable()) {
    window_->stopping.store(true, std::memory_order_release);
    // Wakes the thread from its wait for messages.
    PostThreadMessageW(window_->thread, kStopMessage, 0, 0);
    thread_.join();
  }
}

}  // namespace veldrim::host
