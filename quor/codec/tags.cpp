/*
 * Reads and writes element headers as compressed integers, and keeps the position of a refused
 * element for the current thread.
 */
#include "quor/codec/tags.h"

#include "quor/codec/compressed_int.h"
#include "quor/codec/cursor.h"

thread_local const char *readErrorPosition = nullptr;

uint32_t writtenTagSize(data_tag tag) { return writtenCompressedIntSize(tag); }

char *writeTag(data_tag tag, char *buf, int32_t *len) { return writeCompressedInteger(tag, buf, len); }

const char *readTag(data_tag *tag, const char *buf, const char *end) { return readCompressedInteger(tag, buf, end); }

char *writeTagAndLength(data_tag tag, uint32_t length, char *buf, int32_t *len) {
  // The tag is written first, as it yields the position argument of the outer call.
  return writeCompressedInteger(length, writeTag(tag, buf, len), len);
}

uint32_t writtenTagAndLengthSize(data_tag tag, uint32_t length) {
  return writtenTagSize(tag) + writtenCompressedIntSize(length);
}

const char *readTagAndLength(data_tag *tag, uint32_t *length, const char *buf, const char *end) {
  const char *body = readTag(tag, buf, end);
  body = readCompressedInteger(length, body, end);
  // The body is checked to be complete, but its start is returned so the caller can read it.
  return takeBytes(body, end, *length) != nullptr ? body : nullptr;
}

data_tag peekTag(const char *buf, const char *end) {
  data_tag tag = 0;
  // The result can be ignored because a failed read leaves tag 0.
  readTag(&tag, buf, end);
  return tag;
}

const char *refuseElement(const char *at) {
  readErrorPosition = at;
  return nullptr;
}
