// The dialog keyboard: Enter, Escape, Tab and Space inside a dialog.
#include "glimra/platform/core/window_system.h"

using namespace glimra::platform;

namespace {

bool wantsAllKeys(const MSG &msg) {
  // The message goes along so that the control can decide by key. One that wants all keys gets
  // Enter, Escape, Tab and Space as ordinary input.
  LRESULT code = SendMessage(msg.hwnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&msg));
  return (code & DLGC_WANTALLKEYS) != 0;
}

// The command Enter gives: the focused push button, else the default one,
// else IDOK.
int enterCommand(HWND dialog) {
  HWND focus = GetFocus();
  if (isSameOrDescendant(focus, dialog) && focus != dialog && isPushButton(focus)) return GetDlgCtrlID(focus);
  LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
  // The answer packs two words: the high one says whether there is a default button, the low one
  // holds its number.
  if (HIWORD(static_cast<uintptr_t>(def)) == DC_HASDEFID) return LOWORD(static_cast<uintptr_t>(def));
  return IDOK;
}

bool isTabStop(HWND control) {
  DWORD style = static_cast<DWORD>(GetWindowLong(control, GWL_STYLE));
  return (style & WS_TABSTOP) != 0 && (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

void moveFocus(HWND dialog, bool backwards) {
  std::vector<HWND> stops;
  for (HWND child : childWindows(dialog)) {
    if (isTabStop(child)) stops.push_back(child);
  }
  if (stops.empty()) return;
  size_t n = stops.size();
  // n stands for "focus is on no tab stop"; Tab then goes to the first stop in either direction.
  size_t at = n;
  for (size_t i = 0; i < n; ++i) {
    if (stops[i] == GetFocus()) at = i;
  }
  // Adding n before taking 1 keeps the unsigned value from wrapping: with 3 stops, back from 0 is
  // (0 + 3 - 1) % 3 = 2.
  size_t next = at == n ? 0 : backwards ? (at + n - 1) % n : (at + 1) % n;
  SetFocus(stops[next]);
}

}  // namespace

// TRUE means the message has been dealt with, by a dialog key or by the dispatch at the end, so
// the caller must not dispatch it again.
BOOL IsDialogMessage(HWND dialog, MSG *msg) {
  if (msg == nullptr || liveWindow(dialog) == nullptr || !isSameOrDescendant(msg->hwnd, dialog)) return FALSE;
  if (msg->message == WM_KEYDOWN && !wantsAllKeys(*msg)) {
    switch (msg->wParam) {
      case VK_RETURN: {
        int command = enterCommand(dialog);
        HWND button = GetDlgItem(dialog, command);
        // A disabled button swallows Enter without a command, but a command with no control of its
        // own, such as IDOK in a dialog without that button, is still sent.
        if (button == nullptr || IsWindowEnabled(button)) {
          SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(command), MAKELPARAM(0, BN_CLICKED));
        }
        return TRUE;
      }
      case VK_ESCAPE:
        SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(0, BN_CLICKED));
        return TRUE;
      case VK_TAB:
        moveFocus(dialog, GetKeyState(VK_SHIFT) < 0);
        return TRUE;
      case VK_SPACE:
        // On other controls Space falls through to TranslateMessage, so a text field still
        // receives its character.
        if (msg->hwnd != dialog && std::string(windowClassName(msg->hwnd)) == BUTTON_CLASS) {
          SendMessage(msg->hwnd, BM_CLICK, 0, 0);
          return TRUE;
        }
        break;
      default:
        break;
    }
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}
