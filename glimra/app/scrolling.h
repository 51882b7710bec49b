// Scrolling the main window: the step of each scroll code, and the keys that
// scroll.
#ifndef GLIMRA_APP_SCROLLING_H
#define GLIMRA_APP_SCROLLING_H

#include "glimra/platform/platform.h"

// The change of position that code asks for on a bar whose window shows
// extent pixels along it: a line is extent/16 + 1, a page extent/2 + 1, a
// thumb code moves to thumb; any other code 0.
int scrollStep(UINT code, int extent, int thumb, int position);

// Handles WM_HSCROLL (bar SB_HORZ) or WM_VSCROLL (SB_VERT): moves the
// position within the bar's range and the client area's pixels with it.
void scrollMainWindow(HWND window, int bar, UINT code, int thumb);

// For one of the eight scrolling keys, posts the scroll message it stands for
// (on release the end-scroll code); false for any other key.
bool postScrollForKey(HWND window, UINT virtualKey, bool released);

#endif
