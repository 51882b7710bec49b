// Tags: every tagged element starts with its tag number as a compressed
// integer. Record readers dispatch on it and record where they refused one.
#ifndef QUOR_CODEC_TAGS_H
#define QUOR_CODEC_TAGS_H

#include <cstdint>

using data_tag = uint32_t;

// Position of the last element a record reader refused (never cleared).
// One per thread, so that threads may decode at the same time (a server).
extern thread_local const char *readErrorPosition;

uint32_t writtenTagSize(data_tag tag);
char *writeTag(data_tag tag, char *buf, int32_t *len);

// Position after the tag, or null (tag 0) when the input ends inside it.
const char *readTag(data_tag *tag, const char *buf, const char *end);

// Writes a tag and the compressed length after it; position after, or null
// (free count 0) when they do not fit.
char *writeTagAndLength(data_tag tag, uint32_t length, char *buf, int32_t *len);

// Bytes writeTagAndLength takes.
uint32_t writtenTagAndLengthSize(data_tag tag, uint32_t length);

// Reads a tag and the compressed length after it: the position of the
// length bytes that follow, or null when the input ends inside the header or
// before the last of those bytes.
const char *readTagAndLength(data_tag *tag, uint32_t *length, const char *buf, const char *end);

// The tag at buf without consuming it; 0 when no complete tag remains.
data_tag peekTag(const char *buf, const char *end);

// Records at as the refused element and returns null, for record readers.
const char *refuseElement(const char *at);

#endif
