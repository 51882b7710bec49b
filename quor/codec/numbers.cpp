/*
 * Writes numbers in the width writtenCompressedBinIntSize gives and reads them back, with -1
 * standing for an absent value.
 */
#include "quor/codec/numbers.h"

#include "quor/codec/binary_int.h"

namespace {

constexpr int32_t kNotSet = -1;

}  // namespace

char *writeNum(int32_t num, data_tag tag, char *buffer, int32_t *len) {
  if (num == kNotSet) return buffer;
  uint32_t width = writtenCompressedBinIntSize(num);
  char *at = writeTagAndLength(tag, width, buffer, len);
  return writeBinaryInteger(num, width, at, len);
}

const char *readNum(int32_t *num, const char *buffer, const char *end) {
  *num = kNotSet;
  data_tag tag = 0;
  uint32_t width = 0;
  const char *at = readTagAndLength(&tag, &width, buffer, end);
  // The width comes from the input, so it is checked before it sizes the read.
  if (at == nullptr || width < 1 || width > 4) return nullptr;
  int32_t value = 0;
  at = readBinaryInteger(&value, width, at, end);
  // Stored only after a complete read, so a failure leaves -1.
  if (at != nullptr) *num = value;
  return at;
}

uint32_t writtenNumSize(data_tag tag, int32_t num) {
  uint32_t width = writtenCompressedBinIntSize(num);
  return writtenTagAndLengthSize(tag, width) + width;
}
