// The 25-byte ASCII header in front of every message: the APDU length as ten
// zero-padded digits, then type, version, server name, compression, encoding
// and checksum characters.
#ifndef QUOR_TRANSPORT_HEADER_H
#define QUOR_TRANSPORT_HEADER_H

#include <cstdint>

constexpr int32_t kQuorHeaderSize = 25;

struct quor_header {
  char msg_len[10];
  char msg_type;
  char hdr_vers;
  char server[10];
  char compression;
  char encoding;
  char msg_checksum;
};
static_assert(sizeof(quor_header) == kQuorHeaderSize, "the header record matches the wire");

// Writes the 25 header bytes at header: dataLen as "%010ld", the low bytes of
// the one-character arguments, at most 10 characters of server (a shorter
// text leaves the rest of the field as it was) and the checksum '0'.
void writeQUORPacketHeader(char *header, int32_t dataLen, int32_t type, const char *server, int32_t compression,
                           int32_t encoding, int32_t version);

// Copies the 25 bytes at msgBuffer into header_struct, lower-casing the five
// one-character fields.
void readQUORPacketHeader(const char *msgBuffer, quor_header *header_struct);

// The decimal number at the start of msg_len (stops at the first non-digit);
// a value beyond 32 bits reads as INT32_MAX.
int32_t getQUORPacketLength(const quor_header *header);

#endif
