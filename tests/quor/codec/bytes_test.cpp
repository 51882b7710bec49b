/*
 * Covers the single-byte codecs: plain bytes, booleans and the PDU type. Their readers return the
 * position after the byte, or null when no input is left.
 */
#include "quor/codec/bytes.h"

#include <gtest/gtest.h>

#include "quor/codec/support/wire_bytes.h"

namespace {

TEST(Byte, KeepsTheLowEightBits) {
  Bytes out = writtenBy([](char *b, int32_t *len) { return writeByte(0x1FE, b, len); });
  EXPECT_EQ(hex(out), hex({0xFE}));
  Input in(out);
  unsigned char read = 0;
  EXPECT_EQ(readByte(&read, in.begin(), in.end()), in.end());
  EXPECT_EQ(read, 0xFE);
  EXPECT_EQ(readByte(&read, in.end(), in.end()), nullptr);
}

// Unlike C truth, 2 and 255 read as false.
TEST(Boolean, OnlyTheByteOneIsTrue) {
  const struct {
    unsigned char byte;
    int32_t flag;
  } cases[] = {{0x00, 0}, {0x01, 1}, {0x02, 0}, {0xFF, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.byte);
    Input in({c.byte});
    // Starting from 7 proves that the reader stores the 0 itself.
    int32_t flag = 7;
    EXPECT_EQ(readBoolean(&flag, in.begin(), in.end()), in.end());
    EXPECT_EQ(flag, c.flag);
  }
  Bytes out = writtenBy([](char *b, int32_t *len) { return writeBoolean(1, b, len); });
  EXPECT_EQ(hex(out), hex({0x01}));
}

// The first two bytes are the length, so peekPDUType looks at the third, 0x14 = 20, and answers -1
// if it is absent. readPDUType does not skip the length; the caller must step past it.
TEST(PDUType, PeekLooksPastTheLengthField) {
  Input in({0x00, 0x0F, 0x14, 0x03});
  EXPECT_EQ(peekPDUType(in.begin(), in.end()), 20);
  EXPECT_EQ(peekPDUType(in.begin(), in.begin() + 2), -1);
  pdu_type type = 0;
  EXPECT_EQ(readPDUType(&type, in.begin() + 2, in.end()), in.begin() + 3);
  EXPECT_EQ(type, 20);
  Bytes out = writtenBy([](char *b, int32_t *len) { return writePDUType(23, b, len); });
  EXPECT_EQ(hex(out), hex({0x17}));
}

TEST(Byte, FullBufferFails) {
  char buffer[1];
  // The count decides, not the array, which does have a byte of room.
  int32_t free = 0;
  EXPECT_EQ(writeByte(1, buffer, &free), nullptr);
  EXPECT_EQ(free, 0);
}

}  // namespace
