/*
 * Fills a buffer in pieces of at most kHugePiece bytes until count is reached or _lread gives
 * nothing or an error.
 */
#include "glimra/app/huge_read.h"

uint32_t hugeReadSome(HFILE file, void *buffer, uint32_t count) {
  auto *bytes = static_cast<uint8_t *>(buffer);
  uint32_t done = 0;
  while (done < count) {
    const uint32_t piece = count - done < kHugePiece ? count - done : kHugePiece;
    const UINT got = _lread(file, bytes + done, piece);
    if (got == static_cast<UINT>(HFILE_ERROR) || got == 0) break;
    done += got;
  }
  return done;
}

uint32_t hugeRead(HFILE file, void *buffer, uint32_t count) {
  // The bytes of a short read stay in buffer.
  return hugeReadSome(file, buffer, count) == count ? count : 0;
}
