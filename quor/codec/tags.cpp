#include "quor/codec/tags.h"

#include "quor/codec/compressed_int.h"

const char *readErrorPosition = nullptr;

uint32_t writtenTagSize(data_tag tag) { return writtenCompressedIntSize(tag); }

char *writeTag(data_tag tag, char *buf, int32_t *len) { return writeCompressedInteger(tag, buf, len); }

const char *readTag(data_tag *tag, const char *buf, const char *end) { return readCompressedInteger(tag, buf, end); }

data_tag peekTag(const char *buf, const char *end) {
  data_tag tag = 0;
  readTag(&tag, buf, end);
  return tag;
}

const char *refuseElement(const char *at) {
  readErrorPosition = at;
  return nullptr;
}
