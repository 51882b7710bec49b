// Painting the current image in the main or the full-screen window.
#ifndef GLIMRA_APP_PAINT_H
#define GLIMRA_APP_PAINT_H

#include "glimra/platform/platform.h"

// Draws the current image with image pixel (ox, oy) at the window's top-left
// (from the device bitmap, from the image in memory, or band by band from
// the file), carries out a GIF decode or a dither that was put off, drawing
// each finished row, and then draws the selection. Draws nothing while busy
// or after a close request.
void paintImage(HWND window, HDC dc, int ox, int oy);

#endif
