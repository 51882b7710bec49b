// The pixels of a packed image in the order a GIF file holds them: rows from
// the top, plain or in the four interlace passes.
#ifndef GLIMRA_IMAGE_GIF_PIXEL_SOURCE_H
#define GLIMRA_IMAGE_GIF_PIXEL_SOURCE_H

#include <cstdint>

struct GifPixelSource {
  const uint8_t *base;  // the bottom row
  uint32_t stride;
  int bitCount;  // 1, 4 or 8
  int width;
  int height;
  bool interlaced;
  int rowsLeft;
  int y;  // the next row to read, from the top
  int pass;
  const uint8_t *cursor;  // the current row
};

void startPixelSource(GifPixelSource &source, const uint8_t *base, int width, int height, int bitCount,
                      bool interlaced);

// Points cursor at the next row in file order; false when every row is
// done.
bool nextSourceRow(GifPixelSource &source);

#endif
