/*
 * Checks the readers that take one element at a time from a text stream: numbers, symbols,
 * strings, lists, byte arrays and named structures. Status 1 means the element was read and 0 that
 * it was refused. Status 6 means a closing parenthesis came where a symbol, string or structure
 * was expected, which is how a caller notices the end of the enclosing structure. Most tests run a
 * table of inputs through a TextFile and compare status, value and, where it matters, the text
 * left unread or the message on stderr.
 */
#include "quor/profile/structured_text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quor/codec/any.h"
#include "quor/util/memory.h"
#include "support/text_file.h"

namespace {

// A number ends before a blank, a parenthesis or, after a digit, a minus sign, and that delimiter
// stays in the stream: "1-2" gives 1 and leaves "-2". The end of the file also counts as a
// delimiter, so empty text and a lone "-" succeed with 0. A closing parenthesis with no digits
// gives 0 here, not 6.
TEST(ReadLong, ReadsSignedNumbersUpToTheirDelimiter) {
  struct Case {
    const char *text;
    int32_t status;
    int32_t value;
    const char *rest;
  };
  const Case cases[] = {
      {"-12)", 1, -12, ")"},
      {"  42 x", 1, 42, " x"},
      {"7", 1, 7, ""},
      {"", 1, 0, ""},
      {"-", 1, 0, ""},
      {"1-2", 1, 1, "-2"},
      {"--1", 0, 0, ""},
      {")", 0, 0, ""},
      {"4x", 0, 0, ""},
      {"123456789012", 0, 0, "2"},
      {"2147483647 ", 1, 2147483647, " "},
      {"-2147483648 ", 1, -2147483647 - 1, " "},
      {"2147483648 ", 0, 0, " "},    // 10 digits beyond 32 bits: refused
      {"-99999999999 ", 0, 0, " "},  // 11 digits beyond 32 bits: refused
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TextFile file(c.text);
    // Starts at 99 to show that the reader stores a value even when it refuses the input; the
    // failing rows expect 0.
    int32_t value = 99;
    EXPECT_EQ(ReadLong(file.get(), &value), c.status);
    EXPECT_EQ(value, c.value);
    // The text left over is compared only after a success.
    if (c.status == 1) {
      EXPECT_EQ(file.rest(), c.rest);
    }
  }
}

// As with ReadLong, empty text succeeds with 0 and the delimiter is left unread. Unlike there, a
// minus sign after a digit makes the whole number fail, as does a second point.
TEST(ReadDouble, ReadsWhatTheWriterWrites) {
  struct Case {
    const char *text;
    int32_t status;
    double value;
    const char *rest;
  };
  const Case cases[] = {
      {" 3.250000 ", 1, 3.25, " "},
      {"12", 1, 12, ""},
      {"-0.500000 ", 1, -0.5, " "},
      {"123456.789000 ", 1, 123456.789, " "},
      {"1.5)", 1, 1.5, ")"},
      {"", 1, 0, ""},
      {"1.2.3", 0, 0, ""},
      {"1-2", 0, 0, ""},
      {"x", 0, 0, ""},
      {")", 0, 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TextFile file(c.text);
    double value = 99;
    EXPECT_EQ(ReadDouble(file.get(), &value), c.status);
    if (c.status == 1) {
      EXPECT_DOUBLE_EQ(value, c.value);
      EXPECT_EQ(file.rest(), c.rest);
    }
  }
  // A run of 321 digits must be refused; none of the shorter rows reaches this limit.
  TextFile too_long(std::string(321, '1'));
  double value = 0;
  EXPECT_EQ(ReadDouble(too_long.get(), &value), 0);
}

// The size includes the terminating zero: with 4, "abc" fits, while "abcdef" fails with "abc"
// stored and "def" still unread. Blanks and an opening parenthesis before the symbol are skipped.
// A closing parenthesis after a symbol stays in the stream, but one found in place of a symbol is
// consumed and gives 6.
TEST(ReadSymbol, TakesSymbolCharacters) {
  struct Case {
    const char *text;
    int32_t size;
    int32_t status;
    const char *symbol;
    const char *rest;
  };
  const Case cases[] = {
      {"  :size 3", 255, 1, ":size", " 3"},
      {"(:any x", 255, 1, ":any", " x"},
      {"word)", 255, 1, "word", ")"},
      {") more", 255, 6, "", " more"},
      {"", 255, 1, "", ""},
      {"abcdef", 4, 0, "abc", "def"},
      {"abc", 4, 1, "abc", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TextFile file(c.text);
    // Four extra characters behind the stated size act as a guard; they must still be '#'
    // afterwards, or the reader wrote past its limit.
    std::vector<char> buffer(c.size + 4, '#');
    EXPECT_EQ(ReadSymbol(buffer.data(), file.get(), c.size), c.status);
    EXPECT_STREQ(buffer.data(), c.symbol);
    EXPECT_EQ(std::string(buffer.data() + c.size, 4), "####");
    EXPECT_EQ(file.rest(), c.rest);
  }
}

// Text before the opening quote is skipped, unless it holds a closing parenthesis, which gives 6.
// A backslash makes the next character literal, so \" does not end the string. When the string is
// cut off by the end of the file or by the size, the status is 0 but the buffer still holds a
// terminated beginning: size 4 keeps "too" of "toolong".
TEST(ReadString, TakesAQuotedString) {
  struct Case {
    const char *text;
    int32_t size;
    int32_t status;
    const char *string;
  };
  const Case cases[] = {
      {R"("plain")", 50, 1, "plain"},
      {R"(junk "a\"b\\c")", 50, 1, R"(a"b\c)"},
      {R"(""x)", 50, 1, ""},
      {R"() "x")", 50, 6, ""},
      {R"("unterminated)", 50, 0, "unterminated"},
      {R"("ends in \)", 50, 0, "ends in "},
      {"no string", 50, 0, ""},
      {R"("toolong")", 4, 0, "too"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TextFile file(c.text);
    std::vector<char> buffer(c.size + 4, '#');
    EXPECT_EQ(ReadString(buffer.data(), file.get(), c.size), c.status);
    EXPECT_STREQ(buffer.data(), c.string);
    EXPECT_EQ(std::string(buffer.data() + c.size, 4), "####");
  }
}

TEST(ReadList, StartsAndEnds) {
  struct Case {
    const char *text;
    int32_t start;
    int32_t end;
  };
  // Both calls run on the same stream, so the second result depends on what the first consumed.
  // NIL in upper, lower or mixed case stands for a whole empty list and satisfies both calls
  // without a parenthesis. After "nix" the start has failed but the word is used up, so the end is
  // found; a plain "x" still stands in the way.
  const Case cases[] = {{" ( )", 1, 1}, {"NIL", 1, 1}, {"nil x", 1, 1}, {"Nil", 1, 1},
                        {"(x", 1, 0},   {"x )", 0, 0}, {"nix )", 0, 1}, {"", 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TextFile file(c.text);
    EXPECT_EQ(ReadStartOfList(file.get()), c.start);
    EXPECT_EQ(ReadEndOfList(file.get()), c.end);
  }
}

// A structure may open with "(" or "#s(", and the name is stored without its colon. The messages
// are compared in full, so changing their wording breaks these rows.
TEST(ReadStartOfStruct, ReadsTheName) {
  struct Case {
    const char *text;
    int32_t status;
    const char *name;
    const char *message;
  };
  const Case cases[] = {
      {" (:doc-id :x", 1, "doc-id", ""},
      {"#s(:any :size", 1, "any", ""},
      {") x", 6, "", ""},
      {"#x(:any", 0, "", "Expected an 's' but got an x\n"},
      {"#sx:any", 0, "", "Expected an '(' but got an an x\n"},
      {"word", 0, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TextFile file(c.text);
    char name[kStructNameSize] = "";
    // Each capture has to be closed by GetCapturedStderr before the next one starts, since the
    // test library allows only one at a time.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadStartOfStruct(name, file.get()), c.status);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_STREQ(name, c.name);
  }
}

// The whole name must match: "anything" is refused although it begins with "any". A closing
// parenthesis is passed on as 6, so callers can tell the end of a list from a wrong structure.
TEST(CheckStartOfStruct, AcceptsOnlyTheExpectedName) {
  struct Case {
    const char *text;
    int32_t status;
  };
  for (Case c : {Case{"(:any ", 1}, Case{"(:anything ", 0}, Case{"(:tm ", 0}, Case{")", 6}, Case{"any", 0}}) {
    SCOPED_TRACE(c.text);
    TextFile file(c.text);
    EXPECT_EQ(CheckStartOfStruct("any", file.get()), c.status);
  }
}

// Bytes may be written signed or unsigned, so -56 and 200 mean the same. Negative numbers keep
// their low eight bits, which turns -1000 into 0x18, but 256 is refused. The count must match the
// expected length exactly and the closing parenthesis must follow. Numbers read before a failure
// are already in the destination.
TEST(Read8BitArray, ReadsExactlyTheExpectedBytes) {
  struct Case {
    const char *text;
    int32_t length;
    int32_t status;
    std::vector<unsigned char> bytes;
    const char *message;
  };
  const Case cases[] = {
      {" #( 1 -56 0 )", 3, 1, {1, 200, 0}, ""},
      {"( 255 -1 -1000 )", 3, 1, {255, 255, 0x18}, ""},
      {"#( )", 0, 1, {}, ""},
      {"#( 1 2 3 )", 2, 0, {1, 2}, "array was wrong length"},
      {"#( 1 )", 2, 0, {1}, "Error in reading a number from the file."},
      {"#( 1 256 )", 2, 0, {1}, "Error in reading file.  Expected a byte in an ANY, but got 256"},
      {"x( 1 )", 1, 0, {}, "error in reading array.  Expected # and got x"},
      {"#[ 1 )", 1, 0, {}, "Expected an '(' but got an [\n"},
      {"#( 1 2", 2, 0, {1, 2}, "array was wrong length"},
      {"#( 1", 1000000, 0, {1}, "Error in reading a number from the file."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TextFile file(c.text);
    std::vector<char> destination(c.length + 4, '#');
    testing::internal::CaptureStderr();
    EXPECT_EQ(Read8BitArray(destination.data(), file.get(), c.length), c.status);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    for (size_t i = 0; i < c.bytes.size(); ++i) {
      // The cast is needed because plain char may be signed, in which case 200 would compare as
      // -56.
      EXPECT_EQ(static_cast<unsigned char>(destination[i]), c.bytes[i]) << "byte " << i;
    }
    EXPECT_EQ(std::string(destination.data() + c.length, 4), "####");
  }
  TextFile file("#( )");
  // A negative length must be refused before the destination is used, as it is null here.
  EXPECT_EQ(Read8BitArray(nullptr, file.get(), -1), 0);
}

// The keyword :size has to come before :bytes and agree with the number of bytes. With :bytes
// first, or a different :size after it, the read fails with the length message. A structure with
// neither keyword is a valid empty any.
TEST(ReadAny, ReadsTheStructure) {
  struct Case {
    const char *text;
    int32_t status;
    std::string bytes;
    const char *message;
  };
  // The expected bytes are built with an explicit length, because a plain literal would end at the
  // zero byte.
  const Case cases[] = {
      {" (:any  :size  3  :bytes  #(  1  -56  0  )  ) ", 1, std::string("\x01\xC8\x00", 3), ""},
      {"#s(:any :size 0 :bytes #( ) )", 1, "", ""},
      {"(:any )", 1, "", ""},
      {")", 6, "", ""},
      {"(:tm :tm-sec 1 )", 0, "", "An 'any' structure was not read from the disk"},
      {"(:any :colour 3 )", 0, "", "Unknown keyword for ANY :colour\n"},
      {"(:any :size -4 :bytes #( ) )", 0, "", "Negative size -4 for an ANY\n"},
      {"(:any :size 3 )", 0, "", "array was wrong length"},
      {"(:any :size 1 :bytes #( 7 ) :size 5 )", 0, "", "array was wrong length"},
      {"(:any :bytes #( 7 ) :size 1 )", 0, "", "array was wrong length"},
      {"(:any :size 2000000000 :bytes #( 1 2 ) )", 0, "", "Error in reading a number from the file."},
      {"(:any :size 3 :bytes #( 1 2", 0, "", "Error in reading a number from the file."},
      {"(:any :size 2000000000 :bytes #( 1 2", 0, "", "Error in reading a number from the file."},
      {"(:any :size 3", 0, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TextFile file(c.text);
    // The size 99 shows that a failed read resets the structure to size 0 and null bytes.
    any a{99, nullptr};
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadAny(&a, file.get()), c.status);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    if (c.status == 1) {
      ASSERT_EQ(a.size, c.bytes.size());
      // Even an any of size 0 gets a pointer that is not null, which sets it apart from a failed
      // read.
      ASSERT_NE(a.bytes, nullptr);
      EXPECT_EQ(std::string(a.bytes, a.size), c.bytes);
    } else {
      EXPECT_EQ(a.size, 0u);
      EXPECT_EQ(a.bytes, nullptr);
    }
    fs_free(a.bytes);
  }
}

// Unknown keywords are passed over together with their value, be it a quoted string with blanks or
// a nested list. Fields are stored as they are read, so a structure that breaks off after ":year
// 95" fails and still leaves 95 in the year.
TEST(ReadAbsoluteTime, ReadsTheNamedFields) {
  struct Case {
    const char *text;
    int32_t status;
    int year;
    int month;
    int second;
  };
  const Case cases[] = {
      {"(:absolute-time :year 93 :month 11 :second 7 )", 1, 93, 11, 7},
      {"(:absolute-time :zone \"U T C\" :year 94 )", 1, 94, -1, -1},
      {"(:absolute-time :note ( a ( b ) ) :month 2 )", 1, -1, 2, -1},
      {"(:absolute-time :year x )", 0, -1, -1, -1},
      {"(:absolute-time :year 95", 0, 95, -1, -1},
      {"(:tm :year 95 )", 0, -1, -1, -1},
      {")", 6, -1, -1, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TextFile file(c.text);
    std::tm time{};
    // These values mark fields that were not read; -1 and the hour 21 must survive when the text
    // does not mention them.
    time.tm_year = time.tm_mon = time.tm_sec = -1;
    time.tm_hour = 21;
    EXPECT_EQ(readAbsoluteTime(&time, file.get()), c.status);
    EXPECT_EQ(time.tm_year, c.year);
    EXPECT_EQ(time.tm_mon, c.month);
    EXPECT_EQ(time.tm_sec, c.second);
    EXPECT_EQ(time.tm_hour, 21);
  }
}

// Parentheses inside a quoted string do not count towards nesting, and neither does an escaped
// quote end one. A closing parenthesis that belongs to the enclosing element stays unread, so the
// caller can still find its own end. An unclosed list runs to the end of the file and also returns
// 1, so the status does not reveal it.
TEST(SkipObject, PassesOneElement) {
  struct Case {
    const char *text;
    const char *rest;
  };
  // One row uses the delimiter x in its raw string because its text contains a parenthesis
  // followed by a quote, which would end a plain raw string early.
  const Case cases[] = {
      {R"( "a \" ) b" rest)", " rest"},
      {R"("open \)", ""},
      {R"x(( a ( b ) ")" ) rest)x", " rest"},
      {"#( 1 2 ) rest", " rest"},
      {"#s(:any :size 0 :bytes #( ) ) rest", " rest"},
      {"-12 rest", " rest"},
      {":key value", " value"},
      {"3.5) rest", ") rest"},
      {"word :next 1", " :next 1"},
      {" ) rest", ") rest"},
      {"( unclosed", ""},
      {"", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TextFile file(c.text);
    EXPECT_EQ(SkipObject(file.get()), 1);
    EXPECT_EQ(file.rest(), c.rest);
  }
}

TEST(Issymbolchar, ExcludesWhiteSpaceParenthesesAndEnd) {
  // The element type is spelled out because the lists mix characters with int values, from which
  // the loop could not deduce one type.
  for (int ch : std::initializer_list<int>{' ', '\t', '\n', '\v', '\f', '\r', '(', ')', EOF}) {
    SCOPED_TRACE(ch);
    EXPECT_FALSE(issymbolchar(ch));
  }
  // 0xE9 is passed as a positive int, the way fgetc returns a byte, so bytes above 127 are symbol
  // characters and differ from EOF.
  for (int ch : std::initializer_list<int>{'a', ':', '-', '#', '"', '0', 0xE9}) {
    SCOPED_TRACE(ch);
    EXPECT_TRUE(issymbolchar(ch));
  }
}

}  // namespace
