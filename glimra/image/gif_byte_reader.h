// Buffered reading of a GIF file's raster data: bytes through a 64 KiB
// buffer, data sub-blocks, and LZW codes taken least significant bit first.
#ifndef GLIMRA_IMAGE_GIF_BYTE_READER_H
#define GLIMRA_IMAGE_GIF_BYTE_READER_H

#include <cstdint>
#include <cstring>

#include "glimra/platform/platform.h"

constexpr int kGifReadBuffer = 65536;

// Why the raster data stopped before its end code.
enum GifReadError : int {
  kGifReadOk = 0,
  kGifDataEnded = 1,   // a zero-length sub-block came before the end code
  kGifFileEnded = -1,  // the file ended early
};

struct GifByteReader {
  HFILE file;
  uint8_t buffer[kGifReadBuffer];
  int count;     // bytes left in the buffer
  int position;  // next byte in the buffer
  bool endOfFile;
  int error;          // a GifReadError
  int subBlockLeft;   // data bytes left in the current sub-block
  uint64_t bitBuffer; // valid bits, least significant first
  int bitCount;
};

// Starts reading file at its current position: empty buffer, no error.
void startByteReader(GifByteReader &reader, HFILE file);

// Refills the buffer and answers its first byte; at the end of the file sets
// the error and answers 0 ("Premature EOF Found" shown once).
uint8_t refillByteReader(GifByteReader &reader);

// The next byte of the file; 0 once the file has ended.
inline uint8_t readGifByte(GifByteReader &reader) {
  if (reader.count > 0) {
    --reader.count;
    return reader.buffer[reader.position++];
  }
  return refillByteReader(reader);
}

// The next data byte of the sub-blocks into out; false when the data ended
// (a zero-length sub-block, which sets kGifDataEnded, or the end of the
// file).
bool nextDataByte(GifByteReader &reader, uint8_t &out);

// nextDataByte, without a call inside a sub-block and the buffer.
inline bool readDataByte(GifByteReader &reader, uint8_t &out) {
  if (reader.subBlockLeft > 0 && reader.count > 0) {
    --reader.subBlockLeft;
    --reader.count;
    out = reader.buffer[reader.position++];
    return true;
  }
  return nextDataByte(reader, out);
}

// Tops the bit buffer up to at least width bits a byte at a time, across
// sub-blocks; false when the data ended first.
bool fillBits(GifByteReader &reader, int width);

// The next code of width bits (1 to 12); -1 when the data ended inside it.
inline int readGifCode(GifByteReader &r, int width) {
  if (r.bitCount < width) {
    if (r.subBlockLeft >= 8 && r.count >= 8) {
      // As many whole bytes of the sub-block as the buffer holds, at once.
      uint64_t word;
      std::memcpy(&word, r.buffer + r.position, sizeof word);
      const int take = (63 - r.bitCount) >> 3;
      r.bitBuffer |= (word & ((uint64_t{1} << (8 * take)) - 1)) << r.bitCount;
      r.bitCount += 8 * take;
      r.position += take;
      r.count -= take;
      r.subBlockLeft -= take;
    } else if (!fillBits(r, width)) {
      return -1;
    }
  }
  const int code = static_cast<int>(r.bitBuffer & ((uint64_t{1} << width) - 1));
  r.bitBuffer >>= width;
  r.bitCount -= width;
  return code;
}

// Drops the rest of the current sub-block and the sub-blocks after it, up to
// and including the zero-length one.
void skipSubBlocks(GifByteReader &reader);

#endif
