/*
 * Pins down how counted byte blocks and C strings are encoded: a tag, a size, then the bytes, with
 * tag and size as base-128 integers. Writers run through writtenBy, which also compares the
 * remaining count with the returned end pointer, and readers get an exactly sized copy of the
 * input. Makers and readers hand out allocated objects, so the tests release an any with freeAny
 * and a string with fs_free.
 */
#include "quor/codec/any.h"

#include <gtest/gtest.h>

#include <cstring>

#include "quor/codec/bytes.h"
#include "quor/codec/strings.h"
#include "quor/codec/support/wire_bytes.h"
#include "quor/util/memory.h"

namespace {

// The caller owns the result. Going through c_str() means that text with an embedded null would be
// cut there.
any *anyOf(const std::string &text) { return stringToAny(text.c_str()); }

// Takes the length from size, so the bytes need no terminating null.
std::string textOf(const any *a) { return std::string(a->bytes, a->size); }

// Tag 116 is below 128 and so takes the single byte 0x74; size 2 and the two letters follow.
TEST(Any, WritesTagSizeAndBytes) {
  any *a = anyOf("AB");
  Bytes out = writtenBy([&](char *b, int32_t *len) { return writeAny(a, 116, b, len); });
  EXPECT_EQ(hex(out), hex({0x74, 0x02, 0x41, 0x42}));
  EXPECT_EQ(writtenAnySize(116, a), out.size());
  Input in(out);
  any *read = nullptr;
  EXPECT_EQ(readAny(&read, in.begin(), in.end()), in.end());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(textOf(read), "AB");
  freeAny(read);
  freeAny(a);
}

// 200 is 1 * 128 + 72, so the size becomes 0x81 0x48. With one tag byte and 200 data bytes that
// makes 203.
TEST(Any, LongAnyUsesATwoByteSize) {
  any *a = anyOf(std::string(200, 'x'));
  Bytes out = writtenBy([&](char *b, int32_t *len) { return writeAny(a, 127, b, len); });
  EXPECT_EQ(hex(Bytes(out.begin(), out.begin() + 3)), hex({0x7F, 0x81, 0x48}));
  EXPECT_EQ(out.size(), 203u);
  EXPECT_EQ(writtenAnySize(127, a), 203u);
  freeAny(a);
}

// A null value is no error: the writer returns the position it was given and leaves the count
// alone, so an optional field can be passed without a check. A null return is kept for failure.
TEST(Any, AbsentValuesWriteNothing) {
  char buffer[4];
  int32_t free = 4;
  EXPECT_EQ(writeAny(nullptr, 2, buffer, &free), buffer);
  EXPECT_EQ(writeString(nullptr, 2, buffer, &free), buffer);
  EXPECT_EQ(free, 4);
  EXPECT_EQ(writtenAnySize(2, nullptr), 0u);
  EXPECT_EQ(writtenStringSize(2, nullptr), 0u);
}

// The any needs 1 + 1 + 10 = 12 bytes but the count allows 5. The failure sets the count to 0, so
// a later one-byte write fails as well, even though the array has room.
TEST(Any, WriterThatDoesNotFitStaysFailed) {
  any *a = anyOf("0123456789");
  char buffer[16];
  int32_t free = 5;
  EXPECT_EQ(writeAny(a, 2, buffer, &free), nullptr);
  EXPECT_EQ(free, 0);
  EXPECT_EQ(writeByte(1, buffer, &free), nullptr);
  freeAny(a);
}

// The inputs lack a size, claim 3 bytes where 2 follow, and claim 268435455 where 1 follows.
TEST(Any, ReaderRefusesSizesPastTheInput) {
  const Bytes cases[] = {{0x74}, {0x74, 0x03, 0x41, 0x42}, {0x74, 0xFF, 0xFF, 0xFF, 0x7F, 0x41}};
  for (const Bytes &bytes : cases) {
    SCOPED_TRACE(hex(bytes));
    Input in(bytes);
    any *read = anyOf("stale");
    // readAny sets the pointer to null on failure without freeing what it pointed to, so the old
    // object has to be kept here for release.
    any *original = read;
    EXPECT_EQ(readAny(&read, in.begin(), in.end()), nullptr);
    EXPECT_EQ(read, nullptr);
    freeAny(original);
  }
}

// Changing the source after the copy shows that the two share no bytes.
TEST(Any, DuplicateIsDeepAndNullStaysNull) {
  EXPECT_EQ(duplicateAny(nullptr), nullptr);
  any *a = anyOf("abc");
  any *copy = duplicateAny(a);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->bytes, a->bytes);
  a->bytes[0] = 'z';
  EXPECT_EQ(textOf(copy), "abc");
  freeAny(a);
  freeAny(copy);
}

// Empty and absent stay distinct: "" gives an object of size 0, null gives null.
TEST(Any, StringConversions) {
  EXPECT_EQ(stringToAny(nullptr), nullptr);
  EXPECT_EQ(anyToString(nullptr), nullptr);
  any *empty = stringToAny("");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->size, 0u);
  char *text = anyToString(empty);
  EXPECT_STREQ(text, "");
  fs_free(text);
  freeAny(empty);
}

TEST(Any, DecimalTextRoundTrips) {
  const struct {
    int32_t value;
    const char *text;
  } cases[] = {{0, "0"}, {100, "100"}, {-42, "-42"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    any *a = longToAny(c.value);
    EXPECT_EQ(textOf(a), c.text);
    EXPECT_EQ(anyToLong(a), c.value);
    freeAny(a);
  }
}

// Leading blanks are skipped and parsing stops at the first character that is no digit, so " 12x"
// gives 12. Values out of range are clamped to the 32-bit limits. Text without digits and a null
// any both give 0, which a caller cannot tell from a real zero.
TEST(Any, TextThatIsNoNumberOrTooLarge) {
  const struct {
    const char *text;
    int32_t value;
  } cases[] = {{"abc", 0}, {"", 0}, {" 12x", 12}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    any *a = anyOf(c.text);
    EXPECT_EQ(anyToLong(a), c.value);
    freeAny(a);
  }
  EXPECT_EQ(anyToLong(nullptr), 0);
}

// A size of 0 still yields an allocated string, so the reader's result must be freed even when it
// is empty.
TEST(String, EmptyStringIsTagAndZeroLength) {
  Bytes out = writtenBy([](char *b, int32_t *len) { return writeString("", 106, b, len); });
  EXPECT_EQ(hex(out), hex({0x6A, 0x00}));
  Input in(out);
  char *read = nullptr;
  EXPECT_EQ(readString(&read, in.begin(), in.end()), in.end());
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read, "");
  fs_free(read);
}

// The full encoding has five bytes; each cut to 0 through 4 bytes must fail and leave no string
// behind.
TEST(String, RoundTripAndTruncation) {
  Bytes out = writtenBy([](char *b, int32_t *len) { return writeString("cat", 106, b, len); });
  EXPECT_EQ(hex(out), hex({0x6A, 0x03, 0x63, 0x61, 0x74}));
  EXPECT_EQ(writtenStringSize(106, "cat"), 5u);
  expectEveryPrefixFailsToRead<char>(out, readString, fs_free);
}

}  // namespace
