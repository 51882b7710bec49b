/*
 * Claims output space and copies into it; a failed claim zeroes the free count.
 */
#include "quor/codec/output.h"

#include <cstring>

char *reserveBytes(char *buffer, int32_t *len, size_t count) {
  // The negative test must precede the cast, which would turn -1 into a huge size.
  if (buffer == nullptr || *len < 0 || static_cast<size_t>(*len) < count) {
    *len = 0;
    return nullptr;
  }
  *len -= static_cast<int32_t>(count);
  return buffer;
}

char *writeBytes(const void *data, size_t count, char *buffer, int32_t *len) {
  char *at = reserveBytes(buffer, len, count);
  if (at == nullptr) return nullptr;
  if (count > 0) std::memcpy(at, data, count);
  return at + count;
}
