// The 64 KiB output buffer in front of the sink a GIF is written to.
#ifndef GLIMRA_IMAGE_GIF_OUTPUT_H
#define GLIMRA_IMAGE_GIF_OUTPUT_H

#include <cstdint>

#include "glimra/image/byte_sink.h"

constexpr int kGifWriteBuffer = 65536;

struct GifOutput {
  ByteSink *sink;
  uint8_t buffer[kGifWriteBuffer];
  int used;
  bool failed;  // the sink took fewer bytes than it was given
};

void startGifOutput(GifOutput &out, ByteSink &sink);
// Puts the buffered bytes into the sink and empties the buffer.
void flushGifOutput(GifOutput &out);
// Puts count bytes straight into the sink, after what is buffered.
void writeGifDirect(GifOutput &out, const void *bytes, int count);

inline void putGifByte(GifOutput &out, uint8_t byte) {
  if (out.used == kGifWriteBuffer) flushGifOutput(out);
  out.buffer[out.used++] = byte;
}

// Appends count bytes through the buffer.
void putGifBytes(GifOutput &out, const uint8_t *bytes, int count);

#endif
