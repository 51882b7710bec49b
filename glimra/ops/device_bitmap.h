// Conversion between image blocks and device bitmaps; the platform converts
// between bit depths and run-length encodings on the way.
#ifndef GLIMRA_OPS_DEVICE_BITMAP_H
#define GLIMRA_OPS_DEVICE_BITMAP_H

#include <cstdint>

#include "glimra/platform/platform.h"

// A device bitmap of the packed image, its colours realised through palette
// when one is given; null when the platform cannot make it.
HBITMAP dibToBitmap(HGLOBAL dib, HPALETTE palette);

// A new packed image of the bitmap at bitCount bits (0: the bitmap's own)
// and the compression (BI_RGB, BI_RLE8 or BI_RLE4), its colours taken
// through palette (the default palette when none); null for no bitmap, no
// memory, or when the platform converts no rows.
HGLOBAL bitmapToDib(HBITMAP bitmap, uint32_t compression, int bitCount, HPALETTE palette);

#endif
