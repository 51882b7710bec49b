// The header in front of every Quor record: its tag and the body length as a
// compressed integer. Writers reserve a header for an estimated body size,
// write the body behind it and correct the header (moving the body) at the end.
#ifndef QUOR_PROFILE_USER_INFO_HEADER_H
#define QUOR_PROFILE_USER_INFO_HEADER_H

#include <cstdint>

#include "quor/codec/tags.h"

// Size of the header for tag and a body of length bytes.
uint32_t userInfoTagSize(data_tag tag, uint32_t length);

// Completes a record whose body was written at buffer + estHeaderSize and ends
// at buffer + infoSize: writes the minimal header and moves the body behind
// it. Position after the record, or null (free count 0) when buffer is null
// or a larger header does not fit.
char *writeUserInfoHeader(data_tag tag, int32_t infoSize, int32_t estHeaderSize, char *buffer, int32_t *len);

// Reads the tag and the body length; position of the body, or null when the
// header or the body runs past end.
const char *readUserInfoHeader(data_tag *tag, uint32_t *num, const char *buffer, const char *end);

// Writes a whole record: writeBody(bodyStart, len) writes the body (returning
// its end, or null) behind a header estimated for defaultBodySize.
template <typename WriteBody>
char *writeUserInfoRecord(data_tag tag, uint32_t defaultBodySize, char *buffer, int32_t *len, WriteBody writeBody) {
  auto estimate = static_cast<int32_t>(userInfoTagSize(tag, defaultBodySize));
  if (buffer == nullptr) {
    *len = 0;
    return nullptr;
  }
  // May go negative: the body writers then fail, and only an empty body can
  // still fit once the header is corrected.
  *len -= estimate;
  char *bodyEnd = writeBody(buffer + estimate, len);
  if (bodyEnd == nullptr) {
    *len = 0;
    return nullptr;
  }
  return writeUserInfoHeader(tag, static_cast<int32_t>(bodyEnd - buffer), estimate, buffer, len);
}

// Reads a whole record: after the header, readElement(at, bodyEnd) reads one
// element of the body at a time until the body ends. Position after the
// record, or null when the header or an element cannot be read.
template <typename ReadElement>
const char *readUserInfoRecord(const char *buffer, const char *end, ReadElement readElement) {
  data_tag tag = 0;
  uint32_t size = 0;
  const char *at = readUserInfoHeader(&tag, &size, buffer, end);
  if (at == nullptr) return nullptr;
  const char *bodyEnd = at + size;
  while (at != nullptr && at < bodyEnd) at = readElement(at, bodyEnd);
  return at;
}

#endif
