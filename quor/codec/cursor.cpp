/*
 * Checks reads by comparing counts, so no pointer past end is formed; taking 0 bytes at end
 * succeeds.
 */
#include "quor/codec/cursor.h"

size_t bytesRemaining(const char *buffer, const char *end) {
  if (buffer == nullptr || end == nullptr || buffer >= end) return 0;
  return static_cast<size_t>(end - buffer);
}

const char *takeBytes(const char *buffer, const char *end, size_t count) {
  if (buffer == nullptr || count > bytesRemaining(buffer, end)) return nullptr;
  return buffer + count;
}
