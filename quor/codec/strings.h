// String elements: an any element holding the characters without the NUL.
#ifndef QUOR_CODEC_STRINGS_H
#define QUOR_CODEC_STRINGS_H

#include <cstdint>

#include "quor/codec/tags.h"

// Writes s under tag; buffer unchanged for null s; null when it does not fit.
char *writeString(const char *s, data_tag tag, char *buffer, int32_t *len);

// Reads a string element into a new NUL-terminated string; position after, or
// null (*s null) when it runs past end.
const char *readString(char **s, const char *buffer, const char *end);

// As readString into *s, releasing what *s held: a repeated element replaces
// the earlier one.
const char *readStringReplacing(char **s, const char *buffer, const char *end);

// Bytes writeString produces; 0 for null.
uint32_t writtenStringSize(data_tag tag, const char *s);

#endif
