// Error-diffusion dithering of output rows to a target palette.
#ifndef GLIMRA_OPS_DITHER_ROW_H
#define GLIMRA_OPS_DITHER_ROW_H

#include "glimra/image/row_writer.h"
#include "glimra/platform/core/gdi.h"

#include <cstddef>
#include <cstdint>

// Dithers count pixels of rowBuffer (three bytes blue, green, red each when
// sourceColorTable is none, else one colour-table index each) to palette
// (colorCount entries; colour mode above 2, monochrome otherwise), the
// colours shadow adjusted first when shadowDither is set, and writes the
// indices through writer (set up for the target bit count) into destRow.
// errorBuffer (three values per pixel) carries the error down to the next
// row. Ends the row early when the writer's pump stops the work.
void ditherRow(RowWriter &writer, const BYTE *rowBuffer, BYTE *destRow, int32_t count, const RGBQUAD *sourceColorTable,
               const RGBQUAD *palette, int colorCount, bool shadowDither, int16_t *errorBuffer);

// The most output rows ditherRowBand works on at once.
inline constexpr int maxBandRows = 8;

// The size of ditherRowBand's working storage for rows of count pixels.
size_t bandWorkBytes(int32_t count);

// The error buffer of ditherRowBand: this many values per pixel.
inline constexpr int32_t bandErrorsPerPixel = 4;

// The same as ditherRow on buffers[k] into rows[k] with the writer's y at
// firstY - k, for k = 0 ... rowCount - 1 (at most maxBandRows) in turn: the
// same indices, pumps and error carried down, but with bandErrorsPerPixel
// values a pixel in errorBuffer (the fourth staying 0). Row k is worked out a
// few pixels behind row k - 1, so that each row's wait for the error of its
// previous pixel is spent on the others. Stops where those calls would when
// the work must stop.
void ditherRowBand(RowWriter &writer, const BYTE *const buffers[], BYTE *const rows[], int rowCount, int32_t firstY,
                   int32_t count, const RGBQUAD *sourceColorTable, const RGBQUAD *palette, int colorCount,
                   bool shadowDither, int16_t *errorBuffer, BYTE *work);

#endif
