#include "quor/codec/strings.h"

#include <cstring>

#include "quor/codec/any.h"
#include "quor/util/memory.h"

namespace {

// The characters of s seen as an any, for the any writers (which only read it).
any viewOf(const char *s) { return any{static_cast<uint32_t>(std::strlen(s)), const_cast<char *>(s)}; }

}  // namespace

char *writeString(const char *s, data_tag tag, char *buffer, int32_t *len) {
  if (s == nullptr) return buffer;
  const any view = viewOf(s);
  return writeAny(&view, tag, buffer, len);
}

const char *readString(char **s, const char *buffer, const char *end) {
  *s = nullptr;
  data_tag tag = 0;
  uint32_t size = 0;
  const char *at = readTagAndLength(&tag, &size, buffer, end);
  if (at == nullptr) return nullptr;
  // Copied once, straight from the input into the terminated string.
  const any received = {size, const_cast<char *>(at)};
  *s = anyToString(&received);
  return at + size;
}

const char *readStringReplacing(char **s, const char *buffer, const char *end) {
  fs_free(*s);
  return readString(s, buffer, end);
}

uint32_t writtenStringSize(data_tag tag, const char *s) {
  if (s == nullptr) return 0;
  const any view = viewOf(s);
  return writtenAnySize(tag, &view);
}
