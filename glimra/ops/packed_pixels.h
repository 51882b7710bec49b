// Reading and writing one pixel of a row packed at 1, 4 or 8 bits per pixel:
// the leftmost pixel is the most significant bit or the high nibble.
#ifndef GLIMRA_OPS_PACKED_PIXELS_H
#define GLIMRA_OPS_PACKED_PIXELS_H

#include "glimra/platform/core/types.h"

#include <cstdint>

// Returns the value of pixel x of a row at 1, 4 or 8 bits per pixel.
inline BYTE readPackedPixel(const BYTE *row, int32_t x, int bitCount) {
  switch (bitCount) {
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default:
      return row[x];
  }
}

// ORs value into pixel x of a row whose pixel bits are still zero.
inline void orPackedPixel(BYTE *row, int32_t x, int bitCount, BYTE value) {
  switch (bitCount) {
    case 1:
      row[x >> 3] |= static_cast<BYTE>((value & 1) << (7 - (x & 7)));
      break;
    case 4:
      row[x >> 1] |= static_cast<BYTE>((x & 1) ? (value & 0x0F) : (value << 4));
      break;
    default:
      row[x] = value;
      break;
  }
}

#endif
