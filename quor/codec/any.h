// Counted byte strings: the value type of most elements. A null any means the
// element is absent; an any owns its bytes.
#ifndef QUOR_CODEC_ANY_H
#define QUOR_CODEC_ANY_H

#include <cstdint>

#include "quor/codec/tags.h"

struct any {
  uint32_t size;
  char *bytes;  // size bytes, not terminated
};

// A new any that takes ownership of data (size bytes, not copied).
any *makeAny(uint32_t size, char *data);

// Releases the bytes and the record; null is ignored.
void freeAny(any *a);

// A deep copy, or null for null.
any *duplicateAny(const any *a);

// Writes tag, size and bytes; buffer unchanged for a null a; null (free
// count 0) when it does not fit.
char *writeAny(const any *a, data_tag tag, char *buffer, int32_t *len);

// Reads an any element (tag not checked) into a new any; position after, or
// null (*a null, nothing allocated) when its bytes run past end.
const char *readAny(any **a, const char *buffer, const char *end);

// As readAny into *a, releasing what *a held: a repeated element replaces the
// earlier one.
const char *readAnyReplacing(any **a, const char *buffer, const char *end);

// Bytes writeAny produces; 0 for null.
uint32_t writtenAnySize(data_tag tag, const any *a);

// A new any holding the characters of s without the NUL; null for null.
any *stringToAny(const char *s);

// A new NUL-terminated copy of the bytes; null for null.
char *anyToString(const any *a);

// An any holding the decimal text of num.
any *longToAny(int32_t num);

// The decimal number at the start of a's text, clamped to 32 bits; 0 for
// null or no number.
int32_t anyToLong(const any *a);

#endif
