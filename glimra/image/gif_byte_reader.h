// Buffered reading of a GIF file's raster data: bytes through a 512-byte
// buffer, data sub-blocks, and LZW codes taken least significant bit first.
#ifndef GLIMRA_IMAGE_GIF_BYTE_READER_H
#define GLIMRA_IMAGE_GIF_BYTE_READER_H

#include <cstdint>

#include "glimra/platform/platform.h"

constexpr int kGifReadBuffer = 512;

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
  uint32_t bitBuffer; // valid bits, least significant first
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
bool readDataByte(GifByteReader &reader, uint8_t &out);

// The next code of width bits (1 to 12); -1 when the data ended inside it.
inline int readGifCode(GifByteReader &reader, int width) {
  while (reader.bitCount < width) {
    uint8_t byte;
    if (!readDataByte(reader, byte)) return -1;
    reader.bitBuffer |= static_cast<uint32_t>(byte) << reader.bitCount;
    reader.bitCount += 8;
  }
  const int code = static_cast<int>(reader.bitBuffer & ((1u << width) - 1));
  reader.bitBuffer >>= width;
  reader.bitCount -= width;
  return code;
}

// Drops the rest of the current sub-block and the sub-blocks after it, up to
// and including the zero-length one.
void skipSubBlocks(GifByteReader &reader);

#endif
