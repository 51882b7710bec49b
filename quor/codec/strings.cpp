#include "quor/codec/strings.h"

#include <cstring>

#include "quor/codec/any.h"
#include "quor/codec/compressed_int.h"
#include "quor/codec/output.h"
#include "quor/util/memory.h"

char *writeString(const char *s, data_tag tag, char *buffer, int32_t *len) {
  if (s == nullptr) return buffer;
  auto size = static_cast<uint32_t>(std::strlen(s));
  char *at = writeTag(tag, buffer, len);
  at = writeCompressedInteger(size, at, len);
  return writeBytes(s, size, at, len);
}

const char *readString(char **s, const char *buffer, const char *end) {
  any *a = nullptr;
  const char *after = readAny(&a, buffer, end);
  *s = anyToString(a);
  freeAny(a);
  return after;
}

const char *readStringReplacing(char **s, const char *buffer, const char *end) {
  fs_free(*s);
  return readString(s, buffer, end);
}

uint32_t writtenStringSize(data_tag tag, const char *s) {
  if (s == nullptr) return 0;
  auto size = static_cast<uint32_t>(std::strlen(s));
  return writtenTagSize(tag) + writtenCompressedIntSize(size) + size;
}
