// The 64 KiB output buffer in front of a file being written.
#ifndef GLIMRA_IMAGE_GIF_OUTPUT_H
#define GLIMRA_IMAGE_GIF_OUTPUT_H

#include <cstdint>

#include "glimra/platform/platform.h"

constexpr int kGifWriteBuffer = 65536;

struct GifOutput {
  HFILE file;
  uint8_t buffer[kGifWriteBuffer];
  int used;
  bool failed;  // a write to the file fell short
};

void startGifOutput(GifOutput &out, HFILE file);
// Writes the buffered bytes to the file and empties the buffer.
void flushGifOutput(GifOutput &out);
// Writes count bytes straight to the file, after what is buffered.
void writeGifDirect(GifOutput &out, const void *bytes, int count);

inline void putGifByte(GifOutput &out, uint8_t byte) {
  if (out.used == kGifWriteBuffer) flushGifOutput(out);
  out.buffer[out.used++] = byte;
}

// Appends count bytes through the buffer.
void putGifBytes(GifOutput &out, const uint8_t *bytes, int count);

#endif
