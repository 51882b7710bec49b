// Small drawing routines shared by painting and printing.
#ifndef GLIMRA_APP_DRAWING_H
#define GLIMRA_APP_DRAWING_H

#include "glimra/platform/platform.h"

// Copies the whole bitmap to (0, 0) of dc with rop; the transfer's result,
// 0 when dc or the bitmap is none.
BOOL blitBitmap(HDC dc, HBITMAP bitmap, DWORD rop);

// Draws rows scan lines of the packed image at (x, y), width wide, with RGB
// colours (with no block: a pattern transfer of the rectangle with rop);
// 1 when drawn, 0 when the block cannot be addressed.
int drawDibRows(HDC dc, int x, int y, int width, int rows, HGLOBAL dib, DWORD rop);

// Stretches the source rectangle (sy counted from the bottom row) of the
// packed image into the destination rectangle with rop (with no block: a
// pattern transfer of the destination); the transfer's result, 0 when the
// block cannot be addressed.
int stretchDib(HDC dc, int x, int y, int width, int height, HGLOBAL dib, int sx, int sy, int sw, int sh, DWORD rop);

#endif
