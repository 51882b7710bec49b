/*
 * Gathers small writes into blocks for the sink. The last bytes reach it only through a final
 * flushGifOutput, and failed stays set until startGifOutput, so one check after that flush covers
 * all writes.
 */
#include "glimra/image/gif_output.h"

#include <cstring>

void startGifOutput(GifOutput &out, ByteSink &sink) {
  out.sink = &sink;
  out.used = 0;
  out.failed = false;
}

void flushGifOutput(GifOutput &out) {
  if (out.used > 0 && !out.sink->put(out.buffer, static_cast<uint32_t>(out.used))) out.failed = true;
  // Emptied even after a failure, so writers always find room.
  out.used = 0;
}

void writeGifDirect(GifOutput &out, const void *bytes, int count) {
  flushGifOutput(out);
  if (!out.sink->put(bytes, static_cast<uint32_t>(count))) out.failed = true;
}

void putGifBytes(GifOutput &out, const uint8_t *bytes, int count) {
  while (count > 0) {
    if (out.used == kGifWriteBuffer) flushGifOutput(out);
    int chunk = kGifWriteBuffer - out.used;
    if (chunk > count) chunk = count;
    std::memcpy(out.buffer + out.used, bytes, static_cast<size_t>(chunk));
    out.used += chunk;
    bytes += chunk;
    count -= chunk;
  }
}
