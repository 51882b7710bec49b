// Error-diffusion dithering of one output row to a target palette.
#ifndef GLIMRA_OPS_DITHER_ROW_H
#define GLIMRA_OPS_DITHER_ROW_H

#include "glimra/platform/core/gdi.h"

#include <cstdint>

// Dithers count pixels of rowBuffer (three bytes blue, green, red each when
// sourceColorTable is none, else one colour-table index each) to palette
// (colorCount entries; colour mode above 2, monochrome otherwise) and writes
// the indices through the rowWriter (set up for the target bit count) into
// destRow.
// errorBuffer (three values per pixel) carries the error down to the next
// row. Ends the row early when putPixel reports quitRequested.
void ditherRow(const BYTE *rowBuffer, BYTE *destRow, int32_t count, const RGBQUAD *sourceColorTable,
               const RGBQUAD *palette, int colorCount, int16_t *errorBuffer);

#endif
