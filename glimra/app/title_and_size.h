// The main window's title and its size, fitted to the current image.
#ifndef GLIMRA_APP_TITLE_AND_SIZE_H
#define GLIMRA_APP_TITLE_AND_SIZE_H

#include "glimra/platform/platform.h"

// Titles the window "Glimra (NAME WxHxB KIND)" from imageHeader, records
// shownWidth and shownHeight, and sizes the window to the image within the
// screen (a maximised window only gets new scroll ranges, a minimised one
// only the title); then invalidates the client area.
void updateTitleAndSize(HWND window);

// Titles the window from imageHeader only: for an edit that keeps the size
// but changes the storage (run-length data comes back decoded).
void updateTitle(HWND window);

// After an open that failed and released the picture: titles the window
// "Glimra", as at a start without a file, drops the scroll bars and clears
// the client area, so that nothing shown names or shows the old picture.
void showNoImage(HWND window);

#endif
