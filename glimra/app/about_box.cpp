/*
 * Runs dialog templates modally and supplies a procedure that ends its dialog on IDOK alone; FALSE
 * leaves a message to default handling.
 */
#include "glimra/app/about_box.h"

int runModalDialog(WORD templateNumber, HWND owner, DLGPROC procedure) {
  return DialogBox(GetWindowInstance(owner), MAKEINTRESOURCE(templateNumber), owner, procedure);
}

BOOL APPABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && wParam == IDOK) {
    EndDialog(dialog, 1);
    return TRUE;
  }
  return FALSE;
}
