// Compressed integers: base 128, most significant group first, bit 7 set on
// every byte but the last. Used for tags and lengths.
#ifndef QUOR_CODEC_COMPRESSED_INT_H
#define QUOR_CODEC_COMPRESSED_INT_H

#include <cstdint>

// Bytes the value takes, 1 to 4; with 4 only the low 28 bits survive.
uint32_t writtenCompressedIntSize(uint32_t num);

// Writes num; position after, or null (free count 0) when it does not fit.
char *writeCompressedInteger(uint32_t num, char *buf, int32_t *len);

// Writes num in exactly size bytes, leading 0x80 bytes padding it; size must
// be at least writtenCompressedIntSize(num), else the write fails with null.
char *writeCompressedIntWithPadding(uint32_t num, uint32_t size, char *buffer, int32_t *len);

// Reads a compressed integer of at most 5 bytes; position after, or null
// (num 0) when the input ends before its last byte, when it runs longer, or
// when its value does not fit in 32 bits.
const char *readCompressedInteger(uint32_t *num, const char *buf, const char *end);

#endif
