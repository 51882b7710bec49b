/*
 * Checks the removal of escape codes from text, once on terminated headlines and once on counted
 * bytes. In both, ESC with a parenthesis is a code of two bytes and ESC with another character one
 * of five. Headlines also lose junk at their ends, while counted bytes keep everything else, zero
 * bytes included.
 */
#include "quor/transport/seeker_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TrimJunk, CleansHeadlines) {
  struct Case {
    const char *what;
    std::string headline;
    std::string expected;
  };
  const Case cases[] = {
      {"trailing CR LF goes, leading blanks stay", "  word\r\n", "  word"},
      {"2-byte code ahead of the text", "\x1b(text", "text"},
      {"2-byte closing code", "te\x1b)xt", "text"},
      {"5-byte code ahead of the text",
       "\x1b"
       "ABCDtext",
       "text"},
      {"only control characters", "\x01\x02\r\n\t", ""},
      {"leading control and high bytes", "\x7f\xff\x05Title", "Title"},
      {"letters beyond ASCII at both ends stay",
       "\xc3\x89"
       "cole \xe2\x82\xac\r\n",
       "\xc3\x89"
       "cole \xe2\x82\xac"},
      {"a Latin-1 letter or a cut sequence at an end goes", "\xe9Title\xc3", "Title"},
      {"trailing blanks stay", "Title  ", "Title  "},
      {"empty", "", ""},
      {"single kept character", "x\x01", "x"},
      {"code cut short by the end", "ab\x1bXY", "ab"},
      {"escape as the last byte", "ab\x1b", "ab"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char> text(c.headline.begin(), c.headline.end());
    // The function takes a writable terminated string, so each headline is copied and given its
    // zero; the result is read from the returned pointer.
    text.push_back('\0');
    EXPECT_EQ(std::string(trim_junk(text.data())), c.expected);
  }
}

TEST(DeleteSeekerCodes, RemovesCodesFromCountedBytesOnly) {
  struct Case {
    const char *what;
    std::string bytes;
    int32_t counted;
    std::string expected;
  };
  // Lengths are explicit because a zero byte would end a plain literal early. In the first case 10
  // bytes lose a code of 2 and one of 5, leaving 3.
  const Case cases[] = {
      {"both kinds", std::string("a\x1b(b\x1bWXYZc", 10), 10, "abc"},
      {"zero bytes are kept", std::string("a\0b", 3), 3, std::string("a\0b", 3)},
      {"bytes beyond the count are not looked at", std::string("ab\x1b(", 4), 2, "ab"},
      {"a code at the end of the count", std::string("ab\x1b", 3), 3, "ab"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char> bytes(c.bytes.begin(), c.bytes.end());
    int32_t length = c.counted;
    // The bytes are closed up in place: the same pointer comes back and length is overwritten with
    // the new count, which the next check relies on.
    EXPECT_EQ(delete_seeker_codes(bytes.data(), &length), bytes.data());
    EXPECT_EQ(std::string(bytes.data(), length), c.expected);
  }
}

}  // namespace
