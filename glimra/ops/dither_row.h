// Error-diffusion dithering of output rows to a target palette.
#ifndef GLIMRA_OPS_DITHER_ROW_H
#define GLIMRA_OPS_DITHER_ROW_H

#include "glimra/platform/core/gdi.h"

#include <cstdint>

// Dithers count pixels of rowBuffer (three bytes blue, green, red each when
// sourceColorTable is none, else one colour-table index each) to palette
// (colorCount entries; colour mode above 2, monochrome otherwise) and writes
// the indices through the rowWriter (set up for the target bit count) into
// destRow. errorBuffer (three values per pixel) carries the error down to
// the next row. Ends the row early when putPixel reports quitRequested.
void ditherRow(const BYTE *rowBuffer, BYTE *destRow, int32_t count, const RGBQUAD *sourceColorTable,
               const RGBQUAD *palette, int colorCount, int16_t *errorBuffer);

// Working storage of ditherRowPair for rows of count pixels: 8 x count bytes.
inline constexpr int32_t rowPairBytesPerPixel = 8;

// The same as ditherRow on firstBuffer into firstRow with the rowWriter's y
// at firstY, then on secondBuffer into secondRow at firstY - 1: the same
// indices, pumps and error carried down. The second row is worked out one
// pixel behind the first, so that each row's wait for the error of its
// previous pixel is spent on the other row. Stops where the two calls would
// when quitRequested is reported.
void ditherRowPair(const BYTE *firstBuffer, BYTE *firstRow, const BYTE *secondBuffer, BYTE *secondRow,
                   int32_t firstY, int32_t count, const RGBQUAD *sourceColorTable, const RGBQUAD *palette,
                   int colorCount, int16_t *errorBuffer, BYTE *work);

#endif
