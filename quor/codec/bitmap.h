// Bit maps: an any whose bytes hold bits, bit 0 the most significant bit of
// the first byte. On the wire a bit map is an any element.
#ifndef QUOR_CODEC_BITMAP_H
#define QUOR_CODEC_BITMAP_H

#include <cstdint>

#include "quor/codec/any.h"

using bit_map = any;

// A new bit map of numBits bits; one int flag argument follows per bit, and a
// non-zero flag sets its bit.
bit_map *makeBitMap(uint32_t numBits, ...);

// Releases the bytes and the record; null is ignored.
void freeBitMap(bit_map *bm);

// 1 when bit pos is set; 0 otherwise, also for positions outside the map.
int32_t bitAtPos(int32_t pos, const bit_map *bm);

// As writeAny / readAny.
char *writeBitMap(const bit_map *bm, data_tag tag, char *buffer, int32_t *len);
const char *readBitMap(bit_map **bm, const char *buffer, const char *end);

#endif
