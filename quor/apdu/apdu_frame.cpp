/*
 * Puts a length in front of an APDU's fixed part and checks it on reading: beginApdu leaves room
 * for the field, the caller writes the fixed part, and endApdu goes back to fill in the size.
 */
#include "quor/apdu/apdu_frame.h"

#include "quor/codec/binary_int.h"
#include "quor/codec/cursor.h"
#include "quor/codec/output.h"

namespace {

constexpr uint32_t kLengthFieldSize = 2;
constexpr int32_t kLargestLength = 0xFFFF;

}  // namespace

char *beginApdu(char *buffer, int32_t *len) {
  char *at = reserveBytes(buffer, len, kLengthFieldSize);
  return at != nullptr ? at + kLengthFieldSize : nullptr;
}

char *endApdu(char *buffer, char *fixedEnd, int32_t *len) {
  if (fixedEnd == nullptr) return nullptr;
  // The field does not count itself: a fixed part ending 12 bytes after buffer is stored as 10.
  auto length = static_cast<int32_t>(fixedEnd - buffer - kLengthFieldSize);
  if (length > kLargestLength) {
    *len = 0;
    return nullptr;
  }
  // A local count of 2 lets the reserved field be filled without touching the caller's *len.
  int32_t lengthSpace = kLengthFieldSize;
  writeBinaryInteger(length, kLengthFieldSize, buffer, &lengthSpace);
  return fixedEnd;
}

const char *readApduFrame(const char *buffer, const char *end, pdu_type expected, const char **fixedEnd) {
  int32_t length = 0;
  const char *at = readBinaryInteger(&length, kLengthFieldSize, buffer, end);
  *fixedEnd = takeBytes(at, end, static_cast<size_t>(length));
  pdu_type type = -1;
  at = readPDUType(&type, at, *fixedEnd);
  return at != nullptr && type == expected ? at : nullptr;
}
