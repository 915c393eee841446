/*
 * Shows a small settings window built from plain Win32 controls and runs its own message loop
 * until the user accepts or cancels. The window procedure finds the Dialog on the caller's stack
 * through the window's user data and sets its flags, which the loop tests after each message. The
 * caller's choices change only when the entered values have passed its check.
 */
#include "host/win_saver/saver_dialog.h"

#include <windows.h>

#include <vector>

#include "host/win_saver/window_class.h"
#include "host/windows/wide.h"

namespace veldrim::host {

namespace {

constexpr wchar_t kClassName[] = L"veldrim screensaver settings";
constexpr wchar_t kTitle[] = L"veldrim screensaver";

// The numbers run on from 101, clear of IDOK and IDCANCEL, which share the same WM_COMMAND switch.
// The two scaling choices must stay neighbours, because CheckRadioButton takes them as a range.
enum Control : int {
  MinutesField = 101,
  SharpChoice,
  IntegerChoice,
  SoundChoice,
};

// The dialog's state, which its window procedure reads and its loop waits on.
struct Dialog {
  SaverChoices choices;
  // Borrowed from the caller of AskSaverChoices, which outlives the dialog.
  const SaverChoicesCheck* check = nullptr;
  HWND window = nullptr;
  // Ends the message loop; with accepted still false it means cancelled.
  bool done = false;
  bool accepted = false;
};

std::wstring TextOf(HWND control) {
  // One more than the reported length makes room for the terminating zero, so an empty field gives
  // a buffer of one character and an empty string.
  std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1);
  GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
  return text.data();
}

// Reads the controls; on a fault, shows it and keeps the dialog open.
void Accept(Dialog& dialog) {
  SaverChoices read;
  read.sceneMinutes = os::Utf8(TextOf(GetDlgItem(dialog.window, MinutesField)));
  read.scaling = IsDlgButtonChecked(dialog.window, IntegerChoice) == BST_CHECKED ? Scaling::Integer
                                                                                 : Scaling::Sharp;
  read.sound = IsDlgButtonChecked(dialog.window, SoundChoice) == BST_CHECKED;
  // An empty answer means that the values are good. Otherwise done stays false, so the loop runs
  // on and the user can correct the minutes.
  const std::string fault = (*dialog.check)(read);
  if (!fault.empty()) {
    MessageBoxW(dialog.window, os::Wide(fault).c_str(), kTitle, MB_OK | MB_ICONWARNING);
    SetFocus(GetDlgItem(dialog.window, MinutesField));
    return;
  }
  dialog.choices = read;
  dialog.accepted = true;
  dialog.done = true;
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The pointer given to CreateWindowExW arrives here and is kept for later messages. Any message
  // before this one finds null and takes the default handling.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (dialog != nullptr) {
    switch (message) {
      case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
          Accept(*dialog);
          return 0;
        }
        if (LOWORD(wParam) == IDCANCEL) {
          dialog->done = true;
          return 0;
        }
        break;
      case WM_CLOSE:
        // The window is not destroyed here: AskSaverChoices does that after its loop, once the
        // owner is enabled again.
        dialog->done = true;
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND Add(HWND parent, const wchar_t* type, const wchar_t* text, DWORD style, int id, int x, int y,
         int width, int height) {
  // Comparing with a wstring compares the letters, not the pointers. For a child window the menu
  // argument carries the control's id.
  HWND control = CreateWindowExW(type == std::wstring(L"EDIT") ? WS_EX_CLIENTEDGE : 0, type, text,
                                 WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
               TRUE);
  return control;
}

}  // namespace

// Returns true only after OK with values that passed the check; on cancel, or when the window
// cannot be made, choices stays as it was.
bool AskSaverChoices(SaverChoices& choices, std::optional<std::uintptr_t> owner,
                     const SaverChoicesCheck& check) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // Win32 takes a system colour number plus one in place of a brush.
  if (!RegisterWindowClass(kClassName, &Procedure, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1))) {
    return false;
  }

  Dialog dialog;
  dialog.choices = choices;
  dialog.check = &check;
  HWND parent = owner ? reinterpret_cast<HWND>(*owner) : nullptr;
  // An owner handle that no longer names a window is dropped, and the dialog opens without an
  // owner.
  if (parent != nullptr && IsWindow(parent) == FALSE) parent = nullptr;
  RECT size{0, 0, 320, 170};
  constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // Grows the 320x170 client area by the frame and caption, so the control positions below hold:
  // Cancel ends at 228 + 80 = 308 and 132 + 26 = 158, leaving 12 pixels at the right and bottom.
  AdjustWindowRectEx(&size, kStyle, FALSE, WS_EX_DLGMODALFRAME);
  const int width = size.right - size.left;
  const int height = size.bottom - size.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  dialog.window = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kClassName, kTitle,
                                  kStyle, x, y, width, height, parent, nullptr, instance, &dialog);
  if (dialog.window == nullptr) return false;
  HWND w = dialog.window;
  Add(w, L"STATIC", L"Minutes of animation in a scene:", 0, -1, 12, 14, 190, 20);
  HWND minutes = Add(w, L"EDIT", os::Wide(choices.sceneMinutes).c_str(),
                     WS_TABSTOP | ES_AUTOHSCROLL, MinutesField, 210, 12, 96, 22);
  Add(w, L"STATIC", L"Scaling:", 0, -1, 12, 46, 60, 20);
  // WS_GROUP here and on the Sound box bounds the radio group, so picking one scaling clears just
  // the other.
  Add(w, L"BUTTON", L"Sharp (fills the screen)", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
      SharpChoice, 80, 44, 226, 20);
  Add(w, L"BUTTON", L"Integer (exact pixels)", BS_AUTORADIOBUTTON, IntegerChoice, 80, 66, 226, 20);
  Add(w, L"BUTTON", L"Sound", WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, SoundChoice, 12, 96, 200,
      20);
  Add(w, L"BUTTON", L"OK", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IDOK, 140, 132, 80, 26);
  Add(w, L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, 228, 132, 80, 26);
  CheckRadioButton(w, SharpChoice, IntegerChoice,
                   choices.scaling == Scaling::Integer ? IntegerChoice : SharpChoice);
  CheckDlgButton(w, SoundChoice, choices.sound ? BST_CHECKED : BST_UNCHECKED);

  // Modal over its owner, as a dialog of the settings' is.
  if (parent != nullptr) EnableWindow(parent, FALSE);
  ShowWindow(w, SW_SHOW);
  SetForegroundWindow(w);
  SetFocus(minutes);
  MSG message;
  while (!dialog.done && GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Handles the dialog keys, such as Tab between fields and Escape as IDCANCEL; a message it has
    // taken must not be dispatched again.
    if (IsDialogMessageW(w, &message) != FALSE) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The owner is enabled before the dialog goes, since Windows cannot activate a disabled window
  // and would bring another one forward.
  if (parent != nullptr) EnableWindow(parent, TRUE);
  DestroyWindow(w);
  if (dialog.accepted) choices = dialog.choices;
  return dialog.accepted;
}

void ShowSaverMessage(const std::string& text) {
  MessageBoxW(nullptr, os::Wide(text).c_str(), kTitle, MB_OK | MB_ICONERROR);
}

}  // namespace veldrim::host
