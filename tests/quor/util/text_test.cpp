/*
 * Checks bounded appending, ASCII case folding, comparison over the shorter length and a tokenizer
 * that asks a predicate about characters. The tokenizer keeps its text position and predicate
 * between calls in the state behind quor::textState(). Its tests therefore use a fixture that
 * empties this state first, and the order of calls within a test matters.
 */
#include "quor/util/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quor/util/text_state.h"

namespace {

TEST(FsStrncat, NeverGrowsPastTheTotal) {
  struct Case {
    const char *dst;
    const char *src;
    size_t maxToAdd;
    // Counts the terminating zero: a total of 6 lets "abc" grow to the five characters "abcde".
    size_t maxTotal;
    const char *expected;
  };
  const Case cases[] = {
      {"abc", "defgh", 10, 6, "abcde"},      // cut to the total
      {"abc", "de", 1, 100, "abcd"},         // cut to maxToAdd
      {"abcde", "xyz", 10, 6, "abcde"},      // already full
      {"abcdefg", "xyz", 10, 6, "abcdefg"},  // already past the total
      {"abc", "de", 10, 6, "abcde"},         // fits exactly
      {"", "hello", 10, 6, "hello"},
      {"abc", "", 10, 4, "abc"},
      {"abc", "defgh", 1, 6, "abcd"},  // both limits, maxToAdd smaller
      {"", "abc", 10, 0, ""},          // no room at all
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.dst << "\" + \"" << c.src << "\" " << c.maxToAdd << '/' << c.maxTotal);
    // The buffer is exactly maxTotal bytes (or holds dst), guarded behind.
    size_t size = std::max(c.maxTotal, std::strlen(c.dst) + 1);
    // Eight '#' bytes lie behind the usable part. For "abcdefg" with a total of 6 that part is 8
    // bytes, as the text already there needs more than the limit.
    std::vector<char> buffer(size + 8, '#');
    std::strcpy(buffer.data(), c.dst);
    std::string src = c.src;
    EXPECT_EQ(fs_strncat(buffer.data(), src.c_str(), c.maxToAdd, c.maxTotal), buffer.data());
    EXPECT_STREQ(buffer.data(), c.expected);
    // The source is a copy of the table's text, so a change made to it would show here.
    EXPECT_EQ(src, c.src);
    for (size_t i = size; i < buffer.size(); ++i) {
      EXPECT_EQ(buffer[i], '#') << "written past the buffer at " << i;
    }
  }
}

TEST(CharDowncase, FoldsOnlyAsciiCapitals) {
  struct Case {
    int32_t in;
    unsigned char out;
  };
  // '@' and '[' are the neighbours just outside A to Z. Only the low byte of the argument counts:
  // 0x100 + 'Q' gives 'q' and -1 gives 0xFF.
  const Case cases[] = {{'Z', 'z'},
                        {'A', 'a'},
                        {'M', 'm'},
                        {'[', '['},
                        {'@', '@'},
                        {'z', 'z'},
                        {'5', '5'},
                        {0xC4, 0xC4},
                        {-1, 0xFF},
                        {0x100 + 'Q', 'q'},
                        {0x12345600 + 'B', 'b'}};
  for (Case c : cases) {
    SCOPED_TRACE(c.in);
    // Compared as unsigned bytes, because 0xC4 held in a signed char would be -60.
    EXPECT_EQ(static_cast<unsigned char>(char_downcase(c.in)), c.out);
  }
}

TEST(StringDowncase, FoldsInPlace) {
  // The hex escape ends before X, which is no hex digit. The byte 0xC4 must stay as it is and must
  // not stop the folding of the X behind it.
  char text[] = "MiXeD 123 [Z] \xC4X";
  EXPECT_EQ(string_downcase(text), text);
  EXPECT_STREQ(text, "mixed 123 [z] \xC4x");
}

TEST(Substrcmp, ComparesOverTheShorterLength) {
  struct Case {
    const char *a;
    const char *b;
    int32_t expected;
  };
  // Unlike strcmp, 1 means equal and 0 different. "data" and "database" match in either order
  // because only four characters are compared; case matters.
  const Case cases[] = {{"data", "database", 1}, {"database", "data", 1}, {"same", "same", 1}, {"", "anything", 1},
                        {"anything", "", 1},     {"abcd", "abXd", 0},     {"x", "y", 0},       {"Data", "data", 0}};
  for (Case c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(substrcmp(c.a, c.b), c.expected);
  }
}

// A predicate answers 0 for a character that belongs to a token, 1 for one that ends a token and
// is also skipped in front of it, and 2 for one that is skipped in front only.
int32_t blank_ends(int32_t ch) { return ch == ' ' ? 1 : 0; }
// Commas are skipped before a token but do not end one.
int32_t blank_ends_comma_skips(int32_t ch) { return ch == ' ' ? 1 : ch == ',' ? 2 : 0; }
int32_t never(int32_t) { return 0; }

// The predicate below receives just the character, so it records here; a test must clear this
// before its first call.
std::vector<int32_t> seen_characters;
int32_t record_and_end_at_blank(int32_t ch) {
  seen_characters.push_back(ch);
  return ch == ' ' ? 1 : 0;
}

// The state outlives a test, and a call with null arguments would otherwise carry on with the text
// or predicate of an earlier one.
class Strtokf : public testing::Test {
 protected:
  // The tokenizer's memory starts empty, as at load.
  void SetUp() override { quor::textState() = {}; }
};

// Passes the text and predicate once, then null for both, which makes strtokf go on from where it
// stopped. The text must be writable and stay alive until the loop ends.
std::vector<std::string> tokens_of(char *text, delimiter_predicate predicate) {
  std::vector<std::string> tokens;
  for (char *token = strtokf(text, predicate); token != nullptr; token = strtokf(nullptr, nullptr)) {
    tokens.emplace_back(token);
  }
  return tokens;
}

TEST_F(Strtokf, SplitsAtThePredicate) {
  struct Case {
    const char *text;
    delimiter_predicate predicate;
    std::vector<std::string> expected;
  };
  // In ",,a,b c" the leading commas are skipped but the inner one stays, giving "a,b" and then
  // "c". Under never even leading blanks belong to the token.
  const Case cases[] = {
      {"  first second", blank_ends, {"first", "second"}},
      {"one", blank_ends, {"one"}},
      {"a  b ", blank_ends, {"a", "b"}},
      {"   ", blank_ends, {}},
      {"", blank_ends, {}},
      {",,a,b c", blank_ends_comma_skips, {"a,b", "c"}},
      {"  kept whole", never, {"  kept whole"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    EXPECT_EQ(tokens_of(text.data(), c.predicate), c.expected);
  }
}

TEST_F(Strtokf, NeedsATextAndAPredicate) {
  char text[] = "word";
  EXPECT_EQ(strtokf(text, nullptr), nullptr);
  EXPECT_EQ(strtokf(nullptr, nullptr), nullptr);
  // Empties the state so that the text handed over above cannot serve the next call, which brings
  // only a predicate.
  SetUp();
  EXPECT_EQ(strtokf(nullptr, blank_ends), nullptr);
}

TEST_F(Strtokf, KeepsTheRestWhenOnlyDelimitersRemain) {
  // Of the three blanks the first ends the token; the other two are left for the last call to
  // return.
  char text[] = "a   ";
  EXPECT_STREQ(strtokf(text, blank_ends), "a");
  EXPECT_EQ(strtokf(nullptr, nullptr), nullptr);
  // The blanks were not consumed: another predicate still sees them.
  EXPECT_STREQ(strtokf(nullptr, never), "  ");
}

TEST_F(Strtokf, PassesHighBytesSignExtended) {
  char text[] = "\xE9t\xE9 x";
  seen_characters.clear();
  EXPECT_STREQ(strtokf(text, record_and_end_at_blank), "\xE9t\xE9");
  ASSERT_FALSE(seen_characters.empty());
  // 0xE9 is 233, which as a signed 8-bit value is 233 - 256 = -23.
  EXPECT_EQ(seen_characters.front(), -23);
}

}  // namespace
