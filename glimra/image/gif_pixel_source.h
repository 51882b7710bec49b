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
  int pixelsLeft;  // in the current row
  int y;           // the next row to read, from the top
  int pass;
  const uint8_t *cursor;  // the byte being unpacked
  int bitsLeft;           // of *cursor not yet returned
};

void startPixelSource(GifPixelSource &source, const uint8_t *base, int width, int height, int bitCount,
                      bool interlaced);

// Moves to the next row in file order; false when every row is done.
bool nextSourceRow(GifPixelSource &source);

// The next colour index, or -1 when all rows are done.
inline int nextGifPixel(GifPixelSource &s) {
  if (s.pixelsLeft == 0 && !nextSourceRow(s)) return -1;
  --s.pixelsLeft;
  if (s.bitCount == 8) return *s.cursor++;
  s.bitsLeft -= s.bitCount;
  const int value = (*s.cursor >> s.bitsLeft) & ((1 << s.bitCount) - 1);
  if (s.bitsLeft == 0) {
    ++s.cursor;
    s.bitsLeft = 8;
  }
  return value;
}

#endif
