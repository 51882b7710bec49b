/*
 * Converts integers to and from untagged fields of 1 to 4 bytes. The width is not stored, so a
 * reader must be given the size the writer used.
 */
#include "quor/codec/binary_int.h"

#include "quor/codec/cursor.h"
#include "quor/codec/output.h"

namespace {

bool validWidth(uint32_t size) { return size >= 1 && size <= 4; }

}  // namespace

uint32_t writtenCompressedBinIntSize(int32_t num) {
  if (num < 0) return 4;
  if (num < 0x100) return 1;
  if (num < 0x10000) return 2;
  if (num < 0x1000000) return 3;
  return 4;
}

char *writeBinaryInteger(int32_t num, uint32_t size, char *buf, int32_t *len) {
  if (!validWidth(size)) {
    *len = 0;
    return nullptr;
  }
  char *at = reserveBytes(buf, len, size);
  if (at == nullptr) return nullptr;
  auto bits = static_cast<uint32_t>(num);
  // For 0x1234 in 2 bytes the shifts are 8 and 0, giving 0x12, then 0x34.
  for (uint32_t i = 0; i < size; i++) at[i] = static_cast<char>((bits >> (8 * (size - 1 - i))) & 0xFF);
  return at + size;
}

const char *readBinaryInteger(int32_t *num, uint32_t size, const char *buf, const char *end) {
  const char *after = validWidth(size) ? takeBytes(buf, end, size) : nullptr;
  if (after == nullptr) {
    *num = 0;
    return nullptr;
  }
  uint32_t value = 0;
  // The unsigned cast keeps a byte such as 0x80 from being sign-extended over the higher bits.
  for (uint32_t i = 0; i < size; i++) value = (value << 8) | static_cast<unsigned char>(buf[i]);
  *num = static_cast<int32_t>(value);
  return after;
}
