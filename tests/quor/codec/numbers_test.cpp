/*
 * Checks two integer encodings, both with the high byte first. The tagged number carries its own
 * width and uses as few bytes as a non-negative value needs, while the binary integer has a width
 * that writer and reader must agree on. They also differ on failure: readNum leaves -1 in the
 * output, readBinaryInteger leaves 0 for a refused width.
 */
#include "quor/codec/numbers.h"

#include <gtest/gtest.h>

#include "quor/codec/binary_int.h"
#include "quor/codec/support/wire_bytes.h"

namespace {

// 300 is 0x012C and takes two bytes, 65536 takes three, and -2 takes all four, so that its sign
// survives.
TEST(Number, WritesTagWidthAndValue) {
  const struct {
    int32_t value;
    Bytes bytes;
  } cases[] = {
      {0, {0x05, 0x01, 0x00}},
      {300, {0x05, 0x02, 0x01, 0x2C}},
      {-2, {0x05, 0x04, 0xFF, 0xFF, 0xFF, 0xFE}},
      {65536, {0x05, 0x03, 0x01, 0x00, 0x00}},
      {16777216, {0x05, 0x04, 0x01, 0x00, 0x00, 0x00}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    Bytes out = writtenBy([&](char *b, int32_t *len) { return writeNum(c.value, 5, b, len); });
    EXPECT_EQ(hex(out), hex(c.bytes));
    EXPECT_EQ(writtenNumSize(5, c.value), c.bytes.size());
    Input in(out);
    int32_t read = 0;
    EXPECT_EQ(readNum(&read, in.begin(), in.end()), in.end());
    EXPECT_EQ(read, c.value);
  }
}

// -1 stands for "not set" and cannot be sent as a number. The size function does not make this
// exception and counts tag, width and four bytes, so a sum of sizes can exceed what is written.
TEST(Number, NotSetWritesNothingButStillHasASize) {
  char buffer[8];
  int32_t free = 8;
  EXPECT_EQ(writeNum(-1, 5, buffer, &free), buffer);
  EXPECT_EQ(free, 8);
  EXPECT_EQ(writtenNumSize(5, -1), 6u);
}

TEST(Number, ReaderRefusesBadWidthsAndShortInput) {
  const Bytes cases[] = {
      {0x05, 0x05, 0x00, 0x00, 0x00, 0x00, 0x01},  // width above 4
      {0x05, 0x00},                                // width 0
      {0x05, 0x02, 0x01},                          // value cut short
      {0x05},
  };
  for (const Bytes &bytes : cases) {
    SCOPED_TRACE(hex(bytes));
    Input in(bytes);
    int32_t read = 7;
    EXPECT_EQ(readNum(&read, in.begin(), in.end()), nullptr);
    // A failed read looks like a number that was not set; the null return tells them apart.
    EXPECT_EQ(read, -1);
  }
}

TEST(BinaryInteger, FixedWidthBigEndian) {
  const struct {
    int32_t value;
    uint32_t size;
    Bytes bytes;
    // Differs from value when the width drops bits. -1 in three bytes reads as 16777215 because
    // the reader does not extend the sign; with four bytes it stays -1. 0x1234 in one byte keeps
    // just 0x34.
    int32_t readsBack;
  } cases[] = {
      {-1, 3, {0xFF, 0xFF, 0xFF}, 16777215}, {5000, 3, {0x00, 0x13, 0x88}, 5000}, {30000, 2, {0x75, 0x30}, 30000},
      {-1, 4, {0xFF, 0xFF, 0xFF, 0xFF}, -1}, {0x1234, 1, {0x34}, 0x34},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    Bytes out = writtenBy([&](char *b, int32_t *len) { return writeBinaryInteger(c.value, c.size, b, len); });
    EXPECT_EQ(hex(out), hex(c.bytes));
    Input in(out);
    int32_t read = 0;
    EXPECT_EQ(readBinaryInteger(&read, c.size, in.begin(), in.end()), in.end());
    EXPECT_EQ(read, c.readsBack);
  }
}

// The buffer and the input are large enough for both widths, so the refusal comes from the width
// itself.
TEST(BinaryInteger, WidthOutsideOneToFourIsRefused) {
  char buffer[8];
  for (uint32_t size : {0u, 5u}) {
    SCOPED_TRACE(size);
    int32_t free = 8;
    EXPECT_EQ(writeBinaryInteger(1, size, buffer, &free), nullptr);
    EXPECT_EQ(free, 0);
    Input in({1, 2, 3, 4, 5});
    int32_t read = 77;
    EXPECT_EQ(readBinaryInteger(&read, size, in.begin(), in.end()), nullptr);
    EXPECT_EQ(read, 0);
  }
}

// Three bytes are asked for and two are there; the reader fails instead of returning a partial
// value.
TEST(BinaryInteger, ReaderStopsAtTheEnd) {
  Input in({0x00, 0x13});
  int32_t read = 0;
  EXPECT_EQ(readBinaryInteger(&read, 3, in.begin(), in.end()), nullptr);
}

}  // namespace
