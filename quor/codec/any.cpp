/*
 * Creates, copies, converts and codes counted byte strings. Reading, duplicating and converting
 * from text all end in copyBytesToAny, so their results own fresh bytes that freeAny releases.
 * Null stands for an absent element and passes through: it is written as nothing, sized as 0 and
 * copied as null.
 */
#include "quor/codec/any.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "quor/codec/output.h"
#include "quor/util/memory.h"

any *makeAny(uint32_t size, char *data) {
  auto *a = static_cast<any *>(fs_malloc(sizeof(any)));
  a->size = size;
  a->bytes = data;
  return a;
}

void freeAny(any *a) {
  if (a == nullptr) return;
  fs_free(a->bytes);
  fs_free(a);
}

static any *copyBytesToAny(const char *data, uint32_t size) {
  auto *bytes = static_cast<char *>(fs_malloc(size));
  if (size > 0) std::memcpy(bytes, data, size);
  return makeAny(size, bytes);
}

any *duplicateAny(const any *a) {
  if (a == nullptr) return nullptr;
  return copyBytesToAny(a->bytes, a->size);
}

char *writeAny(const any *a, data_tag tag, char *buffer, int32_t *len) {
  if (a == nullptr) return buffer;
  char *at = writeTagAndLength(tag, a->size, buffer, len);
  return writeBytes(a->bytes, a->size, at, len);
}

const char *readAny(any **a, const char *buffer, const char *end) {
  *a = nullptr;
  data_tag tag = 0;
  uint32_t size = 0;
  const char *at = readTagAndLength(&tag, &size, buffer, end);
  // No bounds check follows, so readTagAndLength must already have refused a size that runs past
  // end.
  if (at == nullptr) return nullptr;
  *a = copyBytesToAny(at, size);
  return at + size;
}

const char *readAnyReplacing(any **a, const char *buffer, const char *end) {
  // The old value goes before the new one is read, so a failed read leaves *a null. On entry *a
  // must be null or an owned any.
  freeAny(*a);
  return readAny(a, buffer, end);
}

uint32_t writtenAnySize(data_tag tag, const any *a) {
  if (a == nullptr) return 0;
  return writtenTagAndLengthSize(tag, a->size) + a->size;
}

any *stringToAny(const char *s) {
  if (s == nullptr) return nullptr;
  return copyBytesToAny(s, static_cast<uint32_t>(std::strlen(s)));
}

char *anyToString(const any *a) {
  if (a == nullptr) return nullptr;
  // Widened before adding 1, so that the largest 32-bit size does not wrap to 0 where size_t is
  // wider.
  auto *s = static_cast<char *>(fs_malloc(static_cast<size_t>(a->size) + 1));
  if (a->size > 0) std::memcpy(s, a->bytes, a->size);
  s[a->size] = '\0';
  return s;
}

any *longToAny(int32_t num) {
  char text[40];
  std::snprintf(text, sizeof text, "%" PRId32, num);
  return stringToAny(text);
}

int32_t anyToLong(const any *a) {
  char *text = anyToString(a);
  if (text == nullptr) return 0;
  // strtol rather than a scan: out-of-range text from a peer must not be undefined.
  long long num = std::strtoll(text, nullptr, 10);
  fs_free(text);
  // The text "3000000000" becomes 2147483647 here instead of wrapping to a negative number.
  if (num > INT32_MAX) return INT32_MAX;
  if (num < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(num);
}
