// Number elements: tag, the width W as a compressed integer, then the value
// as a W-byte binary integer. -1 means not set and is never written.
#ifndef QUOR_CODEC_NUMBERS_H
#define QUOR_CODEC_NUMBERS_H

#include <cstdint>

#include "quor/codec/tags.h"

// Writes num under tag; buffer unchanged for -1; null when it does not fit.
char *writeNum(int32_t num, data_tag tag, char *buffer, int32_t *len);

// Reads a number element (tag not checked); position after, or null (*num -1)
// when it runs past end or its width is outside 1 to 4.
const char *readNum(int32_t *num, const char *buffer, const char *end);

// Bytes of the element for num, computed for -1 too.
uint32_t writtenNumSize(data_tag tag, int32_t num);

#endif
