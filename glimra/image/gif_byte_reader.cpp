/*
 * Supplies raster bytes from a large buffer that is refilled from the file when it runs dry. The
 * end of the file is remembered in the reader, so later calls return 0 without reading or warning
 * again, and loops must test endOfFile to tell that 0 from data.
 */
#include "glimra/image/gif_byte_reader.h"

void startByteReader(GifByteReader &reader, HFILE file, const WorkHooks &hooks) {
  reader.file = file;
  reader.hooks = &hooks;
  reader.count = 0;
  reader.position = 0;
  reader.endOfFile = false;
  reader.error = kGifReadOk;
  reader.subBlockLeft = 0;
}

uint8_t refillByteReader(GifByteReader &reader) {
  if (reader.endOfFile) return 0;
  const UINT got = _lread(reader.file, reader.buffer, kGifReadBuffer);
  if (got == 0 || got == static_cast<UINT>(HFILE_ERROR)) {
    reader.endOfFile = true;
    reader.error = kGifFileEnded;
    warnThrough(*reader.hooks, "Premature EOF Found");
    return 0;
  }
  // The first byte is handed out at once: a read of 100 bytes leaves 99, starting at position 1.
  reader.count = static_cast<int>(got) - 1;
  reader.position = 1;
  return reader.buffer[0];
}

void skipSubBlocks(GifByteReader &reader) {
  while (reader.subBlockLeft > 0 && !reader.endOfFile) {
    readGifByte(reader);
    --reader.subBlockLeft;
  }
  while (!reader.endOfFile) {
    const uint8_t length = readGifByte(reader);
    if (reader.endOfFile || length == 0) return;
    for (int i = 0; i < length && !reader.endOfFile; ++i) readGifByte(reader);
  }
}
