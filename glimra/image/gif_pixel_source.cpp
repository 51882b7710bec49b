/*
 * Steps through a bottom-up packed image in GIF row order; startPixelSource must run before the
 * first nextSourceRow.
 */
#include "glimra/image/gif_pixel_source.h"

#include <cstddef>

#include "glimra/image/dib_model.h"
#include "glimra/image/interlace.h"

void startPixelSource(GifPixelSource &s, const uint8_t *base, int width, int height, int bitCount, bool interlaced) {
  s.base = base;
  s.stride = rowStride(width, bitCount);
  s.bitCount = bitCount;
  s.width = width;
  s.height = height;
  s.interlaced = interlaced;
  s.rowsLeft = height;
  s.y = 0;
  s.pass = 0;
  s.cursor = base;
}

bool nextSourceRow(GifPixelSource &s) {
  if (s.rowsLeft == 0) return false;
  --s.rowsLeft;
  s.cursor = s.base + static_cast<size_t>(s.height - s.y - 1) * s.stride;
  if (s.interlaced) {
    s.y += kInterlaceStep[s.pass];
    // At height 3, y goes from 0 to 8, pass 1's 4 is also outside, and pass 2 gives row 2.
    while (s.y >= s.height && s.pass < 3) {
      ++s.pass;
      s.y = kInterlaceFirst[s.pass];
    }
  } else {
    s.y += 1;
  }
  return true;
}
