// Reaching a dialog's controls by their numbers.
#include "glimra/platform/core/window_system.h"

using namespace glimra::platform;

HWND GetDlgItem(HWND dialog, int id) {
  // When several children share a number, the first in the order of childWindows is the one found.
  for (HWND child : childWindows(dialog)) {
    if (GetWindowLong(child, GWL_ID) == id) return child;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND control) { return static_cast<int>(GetWindowLong(control, GWL_ID)); }

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  // A missing control answers 0, just as a control may, so IsDlgButtonChecked reports a missing
  // button as unchecked.
  return control == nullptr ? 0 : SendMessage(control, message, wParam, lParam);
}

BOOL SetDlgItemText(HWND dialog, int id, const char *text) { return SetWindowText(GetDlgItem(dialog, id), text); }

int GetDlgItemText(HWND dialog, int id, char *out, int size) {
  return GetWindowText(GetDlgItem(dialog, id), out, size);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return FALSE;
  SendMessage(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  // Both ends are included and gaps in the numbers are skipped. With first 10, last 12 and check
  // 11 the buttons get 0, 1, 0; a check outside the range clears the whole group.
  for (int id = first; id <= last; ++id) {
    if (HWND control = GetDlgItem(dialog, id)) SendMessage(control, BM_SETCHECK, id == check ? 1 : 0, 0);
  }
  return TRUE;
}
