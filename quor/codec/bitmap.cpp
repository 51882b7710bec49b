/*
 * Packs int flags into bytes and tests single bits; storage, release and wire form are left to the
 * any functions. With 10 flags the map takes (10 + 7) / 8 = 2 bytes, and flag 9 lands in byte 1 as
 * 0x80 >> 1 = 0x40.
 */
#include "quor/codec/bitmap.h"

#include <cstdarg>

#include "quor/util/memory.h"

bit_map *makeBitMap(uint32_t numBits, ...) {
  uint32_t size = (numBits + 7) / 8;
  auto *bytes = static_cast<char *>(fs_malloc(size));
  va_list flags;
  va_start(flags, numBits);
  for (uint32_t i = 0; i < numBits; i++) {
    // Only ones are stored, so zero flags rely on fs_malloc returning zeroed bytes.
    if (va_arg(flags, int) != 0) bytes[i / 8] = static_cast<char>(bytes[i / 8] | (0x80 >> (i % 8)));
  }
  va_end(flags);
  return makeAny(size, bytes);
}

void freeBitMap(bit_map *bm) { freeAny(bm); }

int32_t bitAtPos(int32_t pos, const bit_map *bm) {
  // The size is widened to 64 bits before the multiplication, so a large map cannot wrap the
  // bound.
  if (bm == nullptr || pos < 0 || static_cast<uint64_t>(pos) >= 8ULL * bm->size) return 0;
  auto byte = static_cast<unsigned char>(bm->bytes[pos / 8]);
  return (byte & (0x80 >> (pos % 8))) != 0 ? 1 : 0;
}

char *writeBitMap(const bit_map *bm, data_tag tag, char *buffer, int32_t *len) {
  return writeAny(bm, tag, buffer, len);
}

const char *readBitMap(bit_map **bm, const char *buffer, const char *end) { return readAny(bm, buffer, end); }
