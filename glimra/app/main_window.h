// The main window's procedure (class "Glimra").
#ifndef GLIMRA_APP_MAIN_WINDOW_H
#define GLIMRA_APP_MAIN_WINDOW_H

#include "glimra/platform/platform.h"

// While busy only a close request is taken (it sets quitRequested); else
// creation opens the command-line file (exit code 3 when it cannot be
// opened), destruction releases the image and quits with 0, and paint,
// scroll, key, mouse, menu and palette messages work as the viewer's window.
LRESULT mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
