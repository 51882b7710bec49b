// What the writer puts in a file, the reader gives back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quor/codec/any.h"
#include "quor/profile/structured_text_reader.h"
#include "quor/profile/structured_text_writer.h"
#include "quor/util/memory.h"
#include "support/text_file.h"

namespace {

TEST(StructuredText, WrittenElementsReadBack) {
  // The level is shared by everything that writes and outlasts a test, so it is set here to give
  // the final check for 0 a known start.
  indent_level() = 0;
  // Covers both signs of a signed char and its extremes, with a zero in the middle that would cut
  // the data short if it were handled as a C string.
  const char raw[] = {1, static_cast<char>(200), 0, static_cast<char>(0x80), 127};
  // The any gets a heap copy because freeAny releases it at the end; raw is a local array and
  // could not be given away.
  char *owned = static_cast<char *>(fs_malloc(sizeof raw));
  std::memcpy(owned, raw, sizeof raw);
  any *bytes = makeAny(sizeof raw, owned);
  // Ends in a backslash on purpose: written without an escape, it would swallow the closing quote.
  const char *text = R"(a "quoted" C:\path\)";
  std::tm when{};
  when.tm_year = 126;
  when.tm_mon = 11;
  when.tm_mday = 20;
  when.tm_hour = 4;
  when.tm_min = 37;
  when.tm_sec = 59;

  TextFile file;
  WriteStartOfList(file.get());
  WriteStartOfStruct("record", file.get());
  WriteNewline(file.get());
  WriteSymbol(":name", file.get());
  WriteString(text, file.get());
  WriteNewline(file.get());
  WriteSymbol(":count", file.get());
  // The smallest 32-bit value is written as a difference because 2147483648 does not fit an int
  // before the minus is applied.
  WriteLong(-2147483647 - 1, file.get());
  WriteSymbol(":ratio", file.get());
  // A quarter is exact both in binary and in six decimals, so the value read back can be compared
  // for equality.
  WriteDouble(-1234567.25, file.get());
  WriteSymbol(":data", file.get());
  WriteAny(bytes, file.get());
  WriteSymbol(":raw", file.get());
  Write8BitArray(sizeof raw, raw, file.get());
  WriteSymbol(":when", file.get());
  writeAbsoluteTime(&when, file.get());
  WriteEndOfStruct(file.get());
  WriteEndOfList(file.get());
  // Called for its effect: it flushes and rewinds, which a stream needs between writing and
  // reading. The reads below must then follow the order of the writes above.
  file.written();

  std::FILE *in = file.get();
  char word[kStructNameSize];
  ASSERT_EQ(ReadStartOfList(in), 1);
  ASSERT_EQ(CheckStartOfStruct("record", in), 1);
  ASSERT_EQ(ReadSymbol(word, in, sizeof word), 1);
  EXPECT_STREQ(word, ":name");
  char string[100];
  ASSERT_EQ(ReadString(string, in, sizeof string), 1);
  EXPECT_STREQ(string, text);
  ASSERT_EQ(ReadSymbol(word, in, sizeof word), 1);
  EXPECT_STREQ(word, ":count");
  int32_t count = 0;
  ASSERT_EQ(ReadLong(in, &count), 1);
  EXPECT_EQ(count, -2147483647 - 1);
  ASSERT_EQ(ReadSymbol(word, in, sizeof word), 1);
  double ratio = 0;
  ASSERT_EQ(ReadDouble(in, &ratio), 1);
  EXPECT_DOUBLE_EQ(ratio, -1234567.25);
  ASSERT_EQ(ReadSymbol(word, in, sizeof word), 1);
  any data{};
  ASSERT_EQ(ReadAny(&data, in), 1);
  EXPECT_EQ(std::string(data.bytes, data.size), std::string(raw, sizeof raw));
  // Only the bytes came from the reader; data itself is a local variable.
  fs_free(data.bytes);
  ASSERT_EQ(ReadSymbol(word, in, sizeof word), 1);
  char back[sizeof raw];
  ASSERT_EQ(Read8BitArray(back, in, sizeof back), 1);
  EXPECT_EQ(std::memcmp(back, raw, sizeof raw), 0);
  ASSERT_EQ(ReadSymbol(word, in, sizeof word), 1);
  EXPECT_STREQ(word, ":when");
  std::tm read_when{};
  ASSERT_EQ(readAbsoluteTime(&read_when, in), 1);
  EXPECT_EQ(read_when.tm_year, 126);
  EXPECT_EQ(read_when.tm_mon, 11);
  EXPECT_EQ(read_when.tm_mday, 20);
  EXPECT_EQ(read_when.tm_hour, 4);
  EXPECT_EQ(read_when.tm_min, 37);
  EXPECT_EQ(read_when.tm_sec, 59);
  // This call consumes the structure's closing parenthesis, so the next one already meets the end
  // of the list.
  EXPECT_EQ(ReadSymbol(word, in, sizeof word), 6);  // end of the structure
  EXPECT_EQ(ReadEndOfList(in), 1);
  EXPECT_EQ(indent_level(), 0);
  freeAny(bytes);
}

}  // namespace
