/*
 * Checks that bit maps number their bits from the top of the first byte, both in memory and in the
 * tagged encoding, and that the protocol version is sent as such a map.
 */
#include "quor/codec/bitmap.h"

#include <gtest/gtest.h>

#include "quor/apdu/protocol_version.h"
#include "quor/codec/support/wire_bytes.h"

namespace {

TEST(BitMap, FlagsFillBitsFromTheTop) {
  // The first argument says how many flags follow. 1,0,1,0,0 fills the byte as 10100000, which is
  // 0xA0, with the three unused low bits zero.
  bit_map *bm = makeBitMap(5, 1, 0, 1, 0, 0);
  ASSERT_EQ(bm->size, 1u);
  EXPECT_EQ(static_cast<unsigned char>(bm->bytes[0]), 0xA0);
  const int32_t expected[] = {1, 0, 1, 0, 0, 0, 0, 0, 0};
  for (int32_t pos = 0; pos < 9; pos++) {
    SCOPED_TRACE(pos);
    EXPECT_EQ(bitAtPos(pos, bm), expected[pos]);
  }
  // Positions outside the map, negative or past its last byte, read as 0 rather than failing.
  EXPECT_EQ(bitAtPos(-1, bm), 0);
  freeBitMap(bm);
}

// Position 8 is the top bit of the second byte, hence 0x80 there and a size of 2.
TEST(BitMap, NinthBitStartsASecondByte) {
  bit_map *bm = makeBitMap(9, 0, 0, 0, 0, 0, 0, 0, 0, 1);
  ASSERT_EQ(bm->size, 2u);
  EXPECT_EQ(static_cast<unsigned char>(bm->bytes[1]), 0x80);
  EXPECT_EQ(bitAtPos(8, bm), 1);
  Bytes out = writtenBy([&](char *b, int32_t *len) { return writeBitMap(bm, 4, b, len); });
  EXPECT_EQ(hex(out), hex({0x04, 0x02, 0x00, 0x80}));
  Input in(out);
  bit_map *read = nullptr;
  EXPECT_EQ(readBitMap(&read, in.begin(), in.end()), in.end());
  EXPECT_EQ(bitAtPos(8, read), 1);
  EXPECT_EQ(bitAtPos(7, read), 0);
  freeBitMap(read);
  freeBitMap(bm);
}

TEST(ProtocolVersion, IsOneBitUnderTagThree) {
  Bytes out = writtenBy([](char *b, int32_t *len) { return writeProtocolVersion(b, len); });
  EXPECT_EQ(hex(out), hex({0x03, 0x01, 0x80}));
}

}  // namespace
