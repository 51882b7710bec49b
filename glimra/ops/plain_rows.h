// Every image operation works on plain pixel rows: run-length encoded pixel
// data is decoded first, and the block is checked to hold all of its rows.
#ifndef GLIMRA_OPS_PLAIN_ROWS_H
#define GLIMRA_OPS_PLAIN_ROWS_H

#include "glimra/platform/platform.h"

#include <cstdint>

// Makes the PackedDib hold plain rows (RLE8 and RLE4 data decoded in place,
// same handle, compression 0 and image size updated), then fills *info with
// its completed header and *rowLength with the bytes from one row to the
// next (image size div height). False, the block unchanged, when the header
// is not one the viewer can hold, the block is shorter than its rows, or the
// decoding fails.
bool preparePlainRows(HGLOBAL dib, BITMAPINFOHEADER *info, uint32_t *rowLength);

#endif
