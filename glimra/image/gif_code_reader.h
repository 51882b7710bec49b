// The LZW codes of a GIF image's data: the sub-blocks' data bytes are moved
// in bulk, without their length bytes, into a buffer that a 64-bit bit
// buffer is refilled from without a branch.
#ifndef GLIMRA_IMAGE_GIF_CODE_READER_H
#define GLIMRA_IMAGE_GIF_CODE_READER_H

#include <cstdint>
#include <cstring>

#include "glimra/image/gif_source.h"

constexpr int kGifCodeData = 16384;

struct GifCodeReader {
  GifSource *source;
  uint8_t data[kGifCodeData];
  const uint8_t *next;  // the first data byte not yet in bits
  const uint8_t *end;   // the end of the data bytes held
  int subBlockLeft;     // data bytes of the current sub-block still in the source
  bool dataEnded;       // the zero-length sub-block has been taken
  uint64_t bits;        // count valid bits, least significant first
  int count;
};

// Starts reading codes where source stands (after the minimum code size),
// holding no data yet.
void startCodeReader(GifCodeReader &reader, GifSource &source);

// Tops the bits up to at least width, taking more data from the source;
// false when the data ended first (dataEnded tells whether the sub-blocks
// or the bytes did).
bool refillCodes(GifCodeReader &reader, int width);

// Takes up to eight more data bytes into bits when eight are held (the
// bytes past count that it loads are the data's own, so loading them again
// changes nothing).
inline void topUpBits(uint64_t &bits, int &count, const uint8_t *&next, const uint8_t *end) {
  if (end - next >= 8) {
    uint64_t word;
    std::memcpy(&word, next, sizeof word);
    bits |= word << count;
    next += (63 - count) >> 3;
    count |= 56;
  }
}

// The next code of width bits (1 to 12); -1 when the data ended inside it.
inline int readCode(GifCodeReader &r, int width) {
  topUpBits(r.bits, r.count, r.next, r.end);
  if (r.count < width && !refillCodes(r, width)) return -1;
  const int code = static_cast<int>(r.bits & ((uint64_t{1} << width) - 1));
  r.bits >>= width;
  r.count -= width;
  return code;
}

// After the end code: passes over the rest of the data, up to and including
// the zero-length sub-block; false when the bytes end first.
bool skipRemainingData(GifCodeReader &reader);

#endif
