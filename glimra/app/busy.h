// The busy state that brackets every long operation: the "Processing" menu
// replaces the main menu and only a close request is honoured meanwhile.
#ifndef GLIMRA_APP_BUSY_H
#define GLIMRA_APP_BUSY_H

#include "glimra/platform/platform.h"

// Sets busy, minimises the window when optAutoMinimize is on, and shows the
// busy menu in place of the window's menu (kept in savedMenu).
void enterBusy(HWND window);
// Clears busy and shows savedMenu again.
void leaveBusy(HWND window);

#endif
