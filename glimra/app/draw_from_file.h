// Painting an image that is not held in memory, band by band from its file.
#ifndef GLIMRA_APP_DRAW_FROM_FILE_H
#define GLIMRA_APP_DRAW_FROM_FILE_H

#include "glimra/platform/platform.h"

// Reads the pixels of fileName from fileDataOffset in bands as tall as
// memory allows (the whole image first, 20 rows less at each failure down
// to 50) and draws the bands that meet dc's visible area, seeking past the
// others; a GIF is decoded and drawn row by row. x, y place the picture
// when the rows go straight to the device (optDirectDib). Without memory
// for a band: "No memory available!" when the window has the focus, else a
// beep. A file that cannot be opened draws nothing.
void drawFromFile(HWND window, HDC dc, int x, int y);

#endif
