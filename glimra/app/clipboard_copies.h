// Copies of bitmaps, palettes and memory blocks, each new and the caller's:
// the clipboard takes them, and what it holds is copied before it is kept.
#ifndef GLIMRA_APP_CLIPBOARD_COPIES_H
#define GLIMRA_APP_CLIPBOARD_COPIES_H

#include "glimra/platform/platform.h"

// A new device bitmap of the rectangle's size and the bitmap's planes and
// bits per pixel, holding the pixels of the bitmap under the rectangle
// (black where the rectangle lies outside it); null for no bitmap, an empty
// rectangle or without memory.
HBITMAP cropBitmap(HBITMAP bitmap, const RECT &area);
// The whole bitmap.
HBITMAP copyBitmap(HBITMAP bitmap);
// A new palette with the same entries; null for none, an empty palette or
// without memory.
HPALETTE copyPalette(HPALETTE palette);
// A new movable block of the same size and bytes; null for no block, an
// empty one or without memory.
HGLOBAL copyGlobalBlock(HGLOBAL block);

#endif
