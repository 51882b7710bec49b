// Fixed-width binary integers (untagged): the low size bytes of the
// two's-complement value, most significant first.
#ifndef QUOR_CODEC_BINARY_INT_H
#define QUOR_CODEC_BINARY_INT_H

#include <cstdint>

// Width a number element gives num: 4 for negatives, else 1 to 4 by value.
uint32_t writtenCompressedBinIntSize(int32_t num);

// Writes num in size bytes; null (free count 0) when it does not fit or size
// is outside 1 to 4.
char *writeBinaryInteger(int32_t num, uint32_t size, char *buf, int32_t *len);

// Reads size bytes as an unsigned value (4 bytes give the 32-bit pattern).
// Null (num 0) when size is outside 1 to 4 or the input ends first.
const char *readBinaryInteger(int32_t *num, uint32_t size, const char *buf, const char *end);

#endif
