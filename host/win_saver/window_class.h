// The saver's window classes, registered once a process.
#pragma once

#include <windows.h>

namespace veldrim::host {

// Registers the window class NAME, its messages to PROCEDURE and its background painted with
// BACKGROUND (none: the window paints all of itself). A class is a process's own, so a second
// display or dialog finds it there. False if the system refused it.
inline bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure,
                                HBRUSH background = nullptr) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = procedure;
  type.hInstance = GetModuleHandleW(nullptr);
  type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  type.hbrBackground = background;
  type.lpszClassName = name;
  return RegisterClassExW(&type) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace veldrim::host
