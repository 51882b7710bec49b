/*
 * Checks the exact text that the writers put in a stream. Tokens bring their own surrounding
 * blanks, and line breaks are indented by the shared counter indent_level(), which starts raise
 * and ends lower. Where layout matters the raw content is compared; for larger structures squeezed
 * first reduces the white space, so that only the tokens count.
 */
#include "quor/profile/structured_text_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "quor/codec/any.h"
#include "support/text_file.h"

namespace {

class StructuredTextWriter : public testing::Test {
 protected:
  // A test may leave elements open, as the table of single tokens does, and the counter would
  // carry over into the next test.
  void SetUp() override { indent_level() = 0; }
};

TEST_F(StructuredTextWriter, WritesEachTokenBetweenBlanks) {
  struct Case {
    const char *what;
    std::function<int32_t(std::FILE *)> write;
    std::string expected;
    // For a single token this is the number of characters written, 10 for " (:doc-id ". A string
    // returns 1 and a byte array 3, whatever their length.
    int32_t result;
  };
  const char bytes[] = {1, static_cast<char>(200), 0};
  const Case cases[] = {
      {"list start", WriteStartOfList, " ( ", 3},
      {"list end", WriteEndOfList, " ) ", 3},
      {"structure start", [](std::FILE *f) { return WriteStartOfStruct("doc-id", f); }, " (:doc-id ", 10},
      {"symbol", [](std::FILE *f) { return WriteSymbol(":size", f); }, " :size ", 7},
      {"long", [](std::FILE *f) { return WriteLong(-2147483647 - 1, f); }, " -2147483648 ", 13},
      {"double", [](std::FILE *f) { return WriteDouble(-2.5, f); }, " -2.500000 ", 11},
      {"string with quotes and backslashes", [](std::FILE *f) { return WriteString(R"(say "hi" to C:\dos)", f); },
       R"("say \"hi\" to C:\\dos")", 1},
      {"byte array", [&](std::FILE *f) { return Write8BitArray(3, bytes, f); }, " #(  1  -56  0  ) ", 3},
      {"empty byte array", [&](std::FILE *f) { return Write8BitArray(0, bytes, f); }, " #(  ) ", 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TextFile file;
    EXPECT_EQ(c.write(file.get()), c.result);
    EXPECT_EQ(file.written(), c.expected);
  }
}

TEST_F(StructuredTextWriter, IndentsNewlinesByOpenElements) {
  struct Case {
    int32_t open;
    size_t blanks;
  };
  // The blanks are 1 + 2 * open, with open held between 0 and 20: two open elements give 5, while
  // 20 and 25 both give 41 and -3 gives 1.
  for (Case c : {Case{0, 1}, Case{1, 3}, Case{2, 5}, Case{20, 41}, Case{25, 41}, Case{-3, 1}}) {
    SCOPED_TRACE(c.open);
    indent_level() = c.open;
    TextFile file;
    WriteNewline(file.get());
    EXPECT_EQ(file.written(), "\n" + std::string(c.blanks, ' '));
  }
}

TEST_F(StructuredTextWriter, StartsAndEndsMoveTheIndentation) {
  TextFile file;
  WriteStartOfStruct("a", file.get());
  WriteStartOfList(file.get());
  EXPECT_EQ(indent_level(), 2);
  WriteNewline(file.get());
  WriteEndOfList(file.get());
  WriteEndOfStruct(file.get());
  EXPECT_EQ(indent_level(), 0);
  // Six blanks follow the line break: five from the indentation at level 2 and one that belongs to
  // the closing token.
  EXPECT_EQ(file.written(), " (:a  ( \n      )  ) ");
}

TEST_F(StructuredTextWriter, WritesAnAnyAsAStructure) {
  char *data = new char[3]{1, static_cast<char>(200), 0};
  any a{3, data};
  TextFile file;
  WriteAny(&a, file.get());
  EXPECT_EQ(squeezed(file.written()), "(:any :size 3 :bytes #( 1 -56 0 ) )");
  EXPECT_EQ(indent_level(), 0);
  delete[] data;

  TextFile empty;
  // A null any is written as an empty one, so the output keeps its structure.
  WriteAny(nullptr, empty.get());
  EXPECT_EQ(squeezed(empty.written()), "(:any :size 0 :bytes #( ) )");
}

TEST_F(StructuredTextWriter, WritesTimes) {
  // Every field gets a different value, so two that are swapped cannot go unnoticed.
  std::tm time{};
  time.tm_sec = 5;
  time.tm_min = 4;
  time.tm_hour = 3;
  time.tm_mday = 2;
  time.tm_mon = 1;
  time.tm_year = 93;
  time.tm_wday = 6;
  time.tm_yday = 32;
  time.tm_isdst = -1;

  TextFile tm_file;
  WriteTM(&time, tm_file.get());
  EXPECT_EQ(squeezed(tm_file.written()),
            "(:tm :tm-sec 5 :tm-min 4 :tm-hour 3 :tm-mday 2 :tm-mon 1 :tm-year 93 :tm-wday 6 :tm-yday 32 "
            ":tm-isdst -1 )");
  std::string text = tm_file.written();
  // The structure ends with a line break at level 0, hence one blank. squeezed removes both, so
  // the raw text is checked here.
  EXPECT_EQ(text.substr(text.size() - 2), "\n ");

  TextFile absolute;
  writeAbsoluteTime(&time, absolute.get());
  // Year and month are the raw tm values, 93 and 1 for February 1993, with nothing added.
  EXPECT_EQ(squeezed(absolute.written()), "(:absolute-time :year 93 :month 1 :mday 2 :hour 3 :minute 4 :second 5 )");
}

}  // namespace
