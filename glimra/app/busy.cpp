#include "glimra/app/busy.h"

#include "glimra/app/dropped_files.h"
#include "glimra/app/viewer_state.h"

void enterBusy(HWND window) {
  viewer.busy = true;
  if (viewer.optAutoMinimize) ShowWindow(window, SW_MINIMIZE);
  HMENU shown = GetMenu(window);
  // A nested call must not take the busy menu for the one to restore.
  if (shown != viewer.busyMenu) viewer.savedMenu = shown;
  SetMenu(window, viewer.busyMenu);
}

void leaveBusy(HWND window) {
  viewer.busy = false;
  SetMenu(window, viewer.savedMenu);
  viewer.savedMenu = nullptr;
  deliverKeptDrop(window);
}
