/*
 * Moves single bytes through the bounded writeBytes and takeBytes, and builds booleans and PDU
 * types on top. Null positions signal failure, so callers can chain calls and test the last
 * result.
 */
#include "quor/codec/bytes.h"

#include "quor/codec/binary_int.h"
#include "quor/codec/cursor.h"
#include "quor/codec/output.h"

namespace {

constexpr uint32_t kApduLengthSize = 2;

}  // namespace

char *writeByte(uint32_t by, char *buf, int32_t *len) {
  char byte = static_cast<char>(by & 0xFF);
  return writeBytes(&byte, 1, buf, len);
}

const char *readByte(unsigned char *by, const char *buf, const char *end) {
  // The bound is checked before buf is dereferenced; on failure buf may be null or at end.
  const char *after = takeBytes(buf, end, 1);
  *by = after != nullptr ? static_cast<unsigned char>(*buf) : 0;
  return after;
}

// Only 0 and 1 survive a round trip: 2 is written as 2, which readBoolean turns into 0.
char *writeBoolean(int32_t flag, char *buf, int32_t *len) { return writeByte(static_cast<uint32_t>(flag), buf, len); }

const char *readBoolean(int32_t *flag, const char *buf, const char *end) {
  unsigned char byte = 0;
  const char *after = readByte(&byte, buf, end);
  *flag = byte == 1 ? 1 : 0;
  return after;
}

char *writePDUType(pdu_type pduType, char *buf, int32_t *len) { return writeBinaryInteger(pduType, 1, buf, len); }

const char *readPDUType(pdu_type *pduType, const char *buf, const char *end) {
  return readBinaryInteger(pduType, 1, buf, end);
}

pdu_type peekPDUType(const char *buf, const char *end) {
  pdu_type type = -1;
  const char *at = takeBytes(buf, end, kApduLengthSize);
  // Nothing is consumed: the caller's position stays at the length field.
  if (readPDUType(&type, at, end) == nullptr) return -1;
  return type;
}
