/*
 * Pins the 25-byte packet header byte for byte, as written and as read back, along with the
 * decoding of its length field.
 */
#include "quor/transport/header.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PacketHeader, WritesTheFixedFieldsTheLibrarySends) {
  struct Case {
    int32_t length;
    const char *expected;
  };
  const Case cases[] = {
      {123, "0000000123z2quor        0"},
      {0, "0000000000z2quor        0"},
      {30000, "0000030000z2quor        0"},
      {INT32_MAX, "2147483647z2quor        0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.length);
    char header[26] = {};
    // The version is the last argument but lands right after the type, at offset 11. The header's
    // final '0' is supplied by the writer, not by the caller.
    writeQUORPacketHeader(header, c.length, 'z', "quor      ", ' ', ' ', '2');
    EXPECT_EQ(std::string(header, 25), c.expected);
  }
}

TEST(PacketHeader, AShortServerNameLeavesTheRestOfItsField) {
  char header[26];
  // "ab" covers 2 of the 10 server bytes and the other 8 keep their '#'. A caller that wants
  // blanks there has to pass a padded name, as the test above does.
  std::string(25, '#').copy(header, 25);
  writeQUORPacketHeader(header, 7, 'q', "ab", 'c', 'e', '9');
  EXPECT_EQ(std::string(header, 25), "0000000007q9ab########ce0");
}

TEST(PacketHeader, ReadingLowerCasesTheOneCharacterFieldsOnly) {
  quor_header header;
  readQUORPacketHeader("0000000042Z2QUOR      CEX", &header);
  EXPECT_EQ(std::string(header.msg_len, 10), "0000000042");
  EXPECT_EQ(header.msg_type, 'z');
  EXPECT_EQ(header.hdr_vers, '2');
  EXPECT_EQ(std::string(header.server, 10), "QUOR      ");
  EXPECT_EQ(header.compression, 'c');
  EXPECT_EQ(header.encoding, 'e');
  EXPECT_EQ(header.msg_checksum, 'x');
}

TEST(PacketHeader, LengthStopsAtTheFirstNonDigit) {
  struct Case {
    const char *field;
    int32_t expected;
  };
  // "0000012 45" gives 12 because the blank ends the number. 2147483648 is one more than an
  // int32_t holds, so it comes out as INT32_MAX instead of wrapping negative.
  const Case cases[] = {
      {"0000000042", 42},        {"0000012 45", 12},        {"x000000042", 0},
      {"9999999999", INT32_MAX}, {"2147483648", INT32_MAX}, {"0000029974", 29974},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.field);
    quor_header header;
    readQUORPacketHeader((std::string(c.field) + "z2quor        0").c_str(), &header);
    EXPECT_EQ(getQUORPacketLength(&header), c.expected);
  }
}

}  // namespace
