/*
 * Converts between 32-bit values and groups of 7 bits. The size function picks the width, the
 * padding writer emits exactly that many bytes, and the reader accepts padded forms within its
 * byte limit.
 */
#include "quor/codec/compressed_int.h"

#include "quor/codec/cursor.h"
#include "quor/codec/output.h"

namespace {

constexpr uint32_t kContinuation = 0x80;
constexpr uint32_t kMaxBytes = 4;
// Five groups of 7 bits hold any 32-bit value; a longer integer, or one
// whose value does not fit in 32 bits, is refused rather than wrapped.
constexpr uint32_t kMaxReadBytes = 5;

}  // namespace

uint32_t writtenCompressedIntSize(uint32_t num) {
  if (num < 0x80) return 1;
  if (num < 0x4000) return 2;
  if (num < 0x200000) return 3;
  return kMaxBytes;
}

// With num 300 and size 3, needed is 2, so the bytes are 0x80 (padding), 0x82 (300 >> 7 = 2) and
// 0x2C (the low 7 bits, 44, without the continuation bit).
char *writeCompressedIntWithPadding(uint32_t num, uint32_t size, char *buffer, int32_t *len) {
  uint32_t needed = writtenCompressedIntSize(num);
  if (size < needed) {
    *len = 0;
    return nullptr;
  }
  char *at = reserveBytes(buffer, len, size);
  if (at == nullptr) return nullptr;
  for (uint32_t i = 0; i < size; i++) {
    uint32_t group = size - 1 - i;
    uint32_t bits = group < needed ? (num >> (7 * group)) & 0x7F : 0;
    at[i] = static_cast<char>(group == 0 ? bits : bits | kContinuation);
  }
  return at + size;
}

char *writeCompressedInteger(uint32_t num, char *buf, int32_t *len) {
  return writeCompressedIntWithPadding(num, writtenCompressedIntSize(num), buf, len);
}

const char *readCompressedInteger(uint32_t *num, const char *buf, const char *end) {
  *num = 0;
  // Five groups can carry 35 bits, so the sum is kept in 64 bits to make a value above UINT32_MAX
  // visible.
  uint64_t value = 0;
  const char *at = buf;
  for (uint32_t count = 1; count <= kMaxReadBytes; count++) {
    const char *next = takeBytes(at, end, 1);
    if (next == nullptr) return nullptr;
    auto byte = static_cast<unsigned char>(*at);
    value = (value << 7) + (byte & 0x7Fu);
    if (value > UINT32_MAX) return nullptr;
    if ((byte & kContinuation) == 0) {
      *num = static_cast<uint32_t>(value);
      return next;
    }
    at = next;
  }
  // Reached when the fifth byte still has its continuation bit set.
  return nullptr;
}
