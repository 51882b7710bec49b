// The main window's scroll bars, fitted to the image shown.
#ifndef GLIMRA_APP_SCROLL_RANGES_H
#define GLIMRA_APP_SCROLL_RANGES_H

#include "glimra/platform/platform.h"

// Sets both bars' ranges to what the image (shownWidth x shownHeight) does
// not show of itself, repeating until showing or hiding a bar no longer
// changes the client area. A call made while one runs returns at once.
void updateScrollRanges(HWND window);

// The client rectangle grown by the scroll bars the window shows.
void clientSizeWithoutScrollBars(HWND window, RECT *r);

#endif
