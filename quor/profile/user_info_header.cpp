/*
 * Puts the final header on a record once the body size is known, shifting the body when the
 * estimated header size was wrong, and reads headers back.
 */
#include "quor/profile/user_info_header.h"

#include <cstring>

uint32_t userInfoTagSize(data_tag tag, uint32_t length) { return writtenTagAndLengthSize(tag, length); }

char *writeUserInfoHeader(data_tag tag, int32_t infoSize, int32_t estHeaderSize, char *buffer, int32_t *len) {
  if (buffer == nullptr) {
    *len = 0;
    return nullptr;
  }
  auto body = static_cast<uint32_t>(infoSize - estHeaderSize);
  auto header = static_cast<int32_t>(userInfoTagSize(tag, body));
  *len += estHeaderSize - header;
  if (*len < 0) {
    *len = 0;
    return nullptr;
  }
  // Moved before the header is written, since a longer header would overwrite the body's first
  // bytes.
  if (header != estHeaderSize && body > 0) std::memmove(buffer + header, buffer + estHeaderSize, body);
  // A separate count, because *len has already been corrected for this header.
  int32_t headerSpace = header;
  writeTagAndLength(tag, body, buffer, &headerSpace);
  return buffer + header + body;
}

const char *readUserInfoHeader(data_tag *tag, uint32_t *num, const char *buffer, const char *end) {
  return readTagAndLength(tag, num, buffer, end);
}
