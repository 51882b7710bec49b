// The full-screen window (class "GlimraZ"): the image unscaled on black until
// the first key or click.
#ifndef GLIMRA_APP_FULL_SCREEN_H
#define GLIMRA_APP_FULL_SCREEN_H

#include "glimra/platform/platform.h"

// Opens the full-screen window over the main window's place, maximised or
// at that place and size; accelerators stay off until the main window next
// paints.
void openFullScreen(HWND mainWindow, bool maximised);

// Paints the image at the top-left on black; any key press or button press
// closes the window, and the main window it uncovers repaints.
LRESULT fullScreenWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
