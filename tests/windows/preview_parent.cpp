// A stand-in for the Screen Saver settings' preview pane: a plain window at (X, Y) of WIDTH x
// HEIGHT, its handle printed in decimal as the system gives it to a saver's /p, kept until the file
// STOP exists (or a minute has passed) and then destroyed, so that a test sees the saver draw into
// it and end with it. When a child window appears in it, it prints "child WIDTHxHEIGHT CLASS".
//
//   preview_parent X Y WIDTH HEIGHT STOP

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: preview_parent X Y WIDTH HEIGHT STOP\n");
    return 2;
  }
  const int x = std::atoi(argv[1]);
  const int y = std::atoi(argv[2]);
  const int width = std::atoi(argv[3]);
  const int height = std::atoi(argv[4]);
  const std::string stop = argv[5];
  WNDCLASSW type{};
  type.lpfnWndProc = DefWindowProcW;
  type.hInstance = GetModuleHandleW(nullptr);
  type.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  type.lpszClassName = L"preview parent";
  RegisterClassW(&type);
  // No frame, so that the client area is the window and lies where the test looks.
  HWND window = CreateWindowExW(0, type.lpszClassName, L"preview parent",
                                WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height,
                                nullptr, nullptr, type.hInstance, nullptr);
  if (window == nullptr) {
    std::fprintf(stderr, "preview_parent: no window\n");
    return 1;
  }
  std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
  std::fflush(stdout);
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  bool childSaid = false;
  while (std::chrono::steady_clock::now() < end &&
         GetFileAttributesA(stop.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (HWND child = GetWindow(window, GW_CHILD); child != nullptr && !childSaid) {
      childSaid = true;
      RECT area{};
      GetClientRect(child, &area);
      char name[128] = {};
      GetClassNameA(child, name, sizeof name);
      std::printf("child %ldx%ld %s\n", area.right - area.left, area.bottom - area.top, name);
      std::fflush(stdout);
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) DispatchMessageW(&message);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  DestroyWindow(window);
  return 0;
}
