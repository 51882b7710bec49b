#include "glimra/app/busy.h"

#include "glimra/app/viewer_state.h"

void enterBusy(HWND window) {
  busy = true;
  if (optAutoMinimize) ShowWindow(window, SW_MINIMIZE);
  HMENU shown = GetMenu(window);
  // A nested call must not take the busy menu for the one to restore.
  if (shown != busyMenu) savedMenu = shown;
  SetMenu(window, busyMenu);
}

void leaveBusy(HWND window) {
  busy = false;
  SetMenu(window, savedMenu);
  savedMenu = nullptr;
}
