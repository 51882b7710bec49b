// The message header: writing, reading and its length field.
#include "quor/transport/header.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "quor/util/text.h"

void writeQUORPacketHeader(char *header, int32_t dataLen, int32_t type, const char *server, int32_t compression,
                           int32_t encoding, int32_t version) {
  char digits[24];
  // A length of 345 becomes "0000000345".
  std::snprintf(digits, sizeof digits, "%010" PRId32, dataLen);
  // Ten bytes exactly, without the zero that snprintf added: the wire field has no terminator.
  std::memcpy(header, digits, 10);
  header[10] = static_cast<char>(type);
  header[11] = static_cast<char>(version);
  std::memcpy(header + 12, server, std::min<size_t>(std::strlen(server), 10));
  header[22] = static_cast<char>(compression);
  header[23] = static_cast<char>(encoding);
  header[24] = '0';
}

void readQUORPacketHeader(const char *msgBuffer, quor_header *header_struct) {
  std::memcpy(header_struct->msg_len, msgBuffer, 10);
  header_struct->msg_type = char_downcase(msgBuffer[10]);
  header_struct->hdr_vers = char_downcase(msgBuffer[11]);
  std::memcpy(header_struct->server, msgBuffer + 12, 10);
  header_struct->compression = char_downcase(msgBuffer[22]);
  header_struct->encoding = char_downcase(msgBuffer[23]);
  header_struct->msg_checksum = char_downcase(msgBuffer[24]);
}

int32_t getQUORPacketLength(const quor_header *header) {
  int64_t value = 0;
  // msg_len has no terminating zero, so the array's ten bytes bound the loop.
  for (char c : header->msg_len) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Testing after each digit keeps the sum well inside 64 bits. "9999999999" passes the limit on
    // its tenth digit and reads as INT32_MAX, so transport_message compares a huge length with its
    // buffer size, not a wrapped negative one.
    if (value > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(value);
}
