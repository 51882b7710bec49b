// Buffered reading of a GIF file's raster data: bytes through a 64 KiB
// buffer and the data sub-blocks they form.
#ifndef GLIMRA_IMAGE_GIF_BYTE_READER_H
#define GLIMRA_IMAGE_GIF_BYTE_READER_H

#include <cstdint>

#include "glimra/image/work_hooks.h"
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
  const WorkHooks *hooks;  // where "Premature EOF Found" goes
  uint8_t buffer[kGifReadBuffer];
  int count;     // bytes left in the buffer
  int position;  // next byte in the buffer
  bool endOfFile;
  int error;         // a GifReadError
  int subBlockLeft;  // data bytes left in the current sub-block
};

// Starts reading file at its current position: empty buffer, no error.
// hooks must outlive the reading.
void startByteReader(GifByteReader &reader, HFILE file, const WorkHooks &hooks);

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

// Drops the rest of the current sub-block and the sub-blocks after it, up to
// and including the zero-length one.
void skipSubBlocks(GifByteReader &reader);

#endif
