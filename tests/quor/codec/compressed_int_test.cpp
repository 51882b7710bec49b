/*
 * Checks the base-128 integers behind tags and sizes: seven bits per byte, highest group first,
 * with the top bit set on each byte except the last. Writers take a remaining count and set it to
 * 0 on failure; readers take an end pointer and return null when the input is refused. The limits
 * differ by direction, since the plain writer is seen to stop at four bytes while the reader
 * accepts five.
 */
#include "quor/codec/compressed_int.h"

#include <gtest/gtest.h>

#include "quor/codec/support/wire_bytes.h"
#include "quor/codec/tags.h"

namespace {

struct IntCase {
  uint32_t value;
  Bytes bytes;
  // Differs from value once 28 bits are not enough: 268435456 is 2^28, its set bit falls outside
  // the four bytes written, and it reads back as 0.
  uint32_t readsBack;
};

// For example, 300 is 2 * 128 + 44, which gives 0x82 0x2C.
TEST(CompressedInteger, WritesAndReadsBase128Groups) {
  const IntCase cases[] = {
      {0, {0x00}, 0},
      {127, {0x7F}, 127},
      {128, {0x81, 0x00}, 128},
      {300, {0x82, 0x2C}, 300},
      {16383, {0xFF, 0x7F}, 16383},
      {16384, {0x81, 0x80, 0x00}, 16384},
      {2097152, {0x81, 0x80, 0x80, 0x00}, 2097152},
      {268435455, {0xFF, 0xFF, 0xFF, 0x7F}, 268435455},
      {268435456, {0x80, 0x80, 0x80, 0x00}, 0},
  };
  for (const IntCase &c : cases) {
    SCOPED_TRACE(c.value);
    Bytes out = writtenBy([&](char *b, int32_t *len) { return writeCompressedInteger(c.value, b, len); });
    EXPECT_EQ(hex(out), hex(c.bytes));
    EXPECT_EQ(writtenCompressedIntSize(c.value), c.bytes.size());
    Input in(c.bytes);
    uint32_t read = 99;
    EXPECT_EQ(readCompressedInteger(&read, in.begin(), in.end()), in.end());
    EXPECT_EQ(read, c.readsBack);
  }
}

// Padding consists of leading 0x80 bytes, groups of zero that leave the value unchanged, so the
// normal reader needs no knowledge of the width.
TEST(CompressedInteger, PaddedIntegerTakesExactlyItsSize) {
  Bytes out = writtenBy([](char *b, int32_t *len) { return writeCompressedIntWithPadding(5, 3, b, len); });
  EXPECT_EQ(hex(out), hex({0x80, 0x80, 0x05}));
  Input in(out);
  uint32_t read = 0;
  EXPECT_EQ(readCompressedInteger(&read, in.begin(), in.end()), in.end());
  EXPECT_EQ(read, 5u);

  out = writtenBy([](char *b, int32_t *len) { return writeCompressedIntWithPadding(300, 4, b, len); });
  EXPECT_EQ(hex(out), hex({0x80, 0x80, 0x82, 0x2C}));
}

// 300 needs two bytes. A width of 1 fails despite the 8 free bytes, and the count still drops to
// 0.
TEST(CompressedInteger, PaddingBelowTheValuesOwnSizeFails) {
  char buffer[8];
  int32_t free = 8;
  EXPECT_EQ(writeCompressedIntWithPadding(300, 1, buffer, &free), nullptr);
  EXPECT_EQ(free, 0);
}

TEST(CompressedInteger, ReaderRefusesUnfinishedOverlongAndWrappingInput) {
  const Bytes refused[] = {
      {},
      {0x81},
      {0x80, 0x80, 0x80, 0x80},
      {0x80, 0x80, 0x80, 0x80, 0x80, 0x01},  // six bytes: more than 32 bits need
      {0x90, 0x80, 0x80, 0x80, 0x00},        // 2^32: would wrap to 0
  };
  for (const Bytes &bytes : refused) {
    SCOPED_TRACE(hex(bytes));
    Input in(bytes);
    uint32_t read = 99;
    EXPECT_EQ(readCompressedInteger(&read, in.begin(), in.end()), nullptr);
    // The output is cleared on refusal, so 0 alone does not mean failure; callers have to look at
    // the returned pointer.
    EXPECT_EQ(read, 0u);
  }
}

// 0x8F carries the top four bits, 15 * 2^28, and the other four bytes add 2^28 - 1. The extra 0x01
// shows that reading ends at the first byte without the top bit.
TEST(CompressedInteger, ReaderTakesTheLargest32BitValueInFiveBytes) {
  Input in({0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x01});
  uint32_t read = 0;
  EXPECT_EQ(readCompressedInteger(&read, in.begin(), in.end()), in.begin() + 5);
  EXPECT_EQ(read, UINT32_MAX);
}

TEST(CompressedInteger, WriterNeedsRoomForEveryByte) {
  char buffer[4];
  int32_t free = 1;
  EXPECT_EQ(writeCompressedInteger(300, buffer, &free), nullptr);
  EXPECT_EQ(free, 0);
  // Even a one-byte value is refused now, because the failed write used up the count.
  EXPECT_EQ(writeCompressedInteger(1, buffer, &free), nullptr);
}

// 0x81 0x16 is 128 + 22 = 150. An unfinished tag peeks as 0, so 0 stands for no readable tag.
TEST(Tag, PeekDoesNotConsume) {
  Input in({0x81, 0x16, 0x15});
  EXPECT_EQ(peekTag(in.begin(), in.end()), 150u);
  data_tag tag = 0;
  EXPECT_EQ(readTag(&tag, in.begin(), in.end()), in.begin() + 2);
  EXPECT_EQ(tag, 150u);
  EXPECT_EQ(peekTag(in.begin(), in.begin() + 1), 0u);
}

}  // namespace
