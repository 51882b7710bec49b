// Logical palettes made from an image's colour table.
#ifndef GLIMRA_APP_DIB_PALETTE_H
#define GLIMRA_APP_DIB_PALETTE_H

#include "glimra/platform/platform.h"

// A palette of the header's colours, or the 256-colour cube for a 24-bit
// header without colours; null for a header that is not 40 bytes, for an
// image of another depth without colours, or when the platform refuses.
HPALETTE createDibPalette(const BITMAPINFO *info);
// The same for the header at the start of a block; null for no block.
HPALETTE createDibPalette(HGLOBAL block);

// Rewrites the colour table of a locked 40-byte header as the 16-bit palette
// indices 0, 1, 2, ... one per colour-table entry.
void indexColourTable(BITMAPINFOHEADER *header);

#endif
