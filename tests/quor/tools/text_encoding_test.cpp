// Which texts are read as UTF-8, and Windows-1252 decoded byte by byte
// against the system's iconv; names escaped for messages.
#include "quor/tools/shared/text_encoding.h"

#include <iconv.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "quor/tools/shared/printable_name.h"

namespace {

// text converted by iconv from Windows-1252, or nothing when iconv refuses.
std::optional<std::string> iconvFromWindows1252(const std::string &text) {
  iconv_t converter = iconv_open("UTF-8", "CP1252");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Four bytes of room per input byte is ample, since a Windows-1252 character takes at most three
  // in UTF-8, so iconv cannot fail for lack of space.
  std::string in = text, out(text.size() * 4, '\0');
  char *from = in.data(), *to = out.data();
  size_t left = in.size(), room = out.size();
  bool converted = iconv(converter, &from, &left, &to, &room) != static_cast<size_t>(-1);
  iconv_close(converter);
  if (!converted) return std::nullopt;
  // iconv lowers room by what it wrote: for the single byte 80 (the euro sign) room falls from 4
  // to 1, which leaves 3 bytes.
  out.resize(out.size() - room);
  return out;
}

std::string hexOf(const std::string &bytes) {
  std::string hex;
  // Read as unsigned, so that a byte such as E9 prints as "E9 " and is not sign-extended; three
  // characters and the terminator fill part exactly.
  for (unsigned char c : bytes) {
    char part[4];
    std::snprintf(part, sizeof part, "%02X ", c);
    hex += part;
  }
  return hex;
}

TEST(TextEncoding, EveryWindows1252ByteDecodesAsIconvDecodesIt) {
  // Without a converter every byte would come back as nothing and be taken for an undefined one.
  ASSERT_TRUE(iconvFromWindows1252("a")) << "iconv has no CP1252";
  int undefined = 0;
  for (int value = 1; value < 256; value++) {
    std::string byte(1, static_cast<char>(value));
    std::string ours = utf8Of(byte, TextEncoding::kWindows1252);
    std::optional<std::string> theirs = iconvFromWindows1252(byte);
    SCOPED_TRACE(testing::Message() << "byte " << hexOf(byte));
    if (theirs) {
      EXPECT_EQ(hexOf(ours), hexOf(*theirs));
    } else {
      // The five bytes the code page leaves undefined: the C1 control of that value.
      undefined++;
      // U+0080 to U+00BF are C2 and then the value itself in UTF-8, so byte 81 must give C2 81.
      EXPECT_EQ(hexOf(ours), hexOf(std::string("\xc2") + static_cast<char>(value)));
    }
  }
  EXPECT_EQ(undefined, 5);
}

TEST(TextEncoding, OnlyWellFormedUtf8IsReadAsUtf8) {
  struct Case {
    const char *bytes;
    TextEncoding read;
  };
  // EF BF BF is U+FFFF, a noncharacter but well formed. C0 AF and E0 80 AF are longer spellings of
  // "/", ED A0 80 would be U+D800 and F4 90 80 80 would be U+110000. One bad sequence turns the
  // whole text to Windows-1252.
  const Case cases[] = {
      {"plain text\n", TextEncoding::kUtf8},
      {"caf\xc3\xa9", TextEncoding::kUtf8},
      {"\xf0\x9f\x98\x80 four bytes", TextEncoding::kUtf8},
      {"\xef\xbf\xbf", TextEncoding::kUtf8},
      {"caf\xe9", TextEncoding::kWindows1252},
      {"\xc0\xaf overlong", TextEncoding::kWindows1252},
      {"\xe0\x80\xaf overlong", TextEncoding::kWindows1252},
      {"\xed\xa0\x80 surrogate", TextEncoding::kWindows1252},
      {"\xf4\x90\x80\x80 beyond U+10FFFF", TextEncoding::kWindows1252},
      {"cut \xe2\x82", TextEncoding::kWindows1252},
      {"\x93quoted\x94", TextEncoding::kWindows1252},
  };
  for (const Case &c : cases) EXPECT_EQ(encodingOf(c.bytes), c.read) << hexOf(c.bytes);
}

TEST(PrintableName, EscapesWhatWouldBreakOrHideInAMessage) {
  struct Case {
    const char *name;
    const char *shown;
  };
  // C2 9B is valid UTF-8 but encodes a C1 control, so both its bytes are escaped, while C2 A0, a
  // no-break space, stays. The backslash is doubled to keep a name holding a literal \n apart from
  // one holding a line break.
  const Case cases[] = {
      {"plain.txt", "plain.txt"},       {"caf\xc3\xa9.txt", "caf\xc3\xa9.txt"}, {"line\nbreak", "line\\nbreak"},
      {"tab\tcr\r", "tab\\tcr\\r"},     {"esc\x1b[2J", "esc\\x1B[2J"},          {"del\x7f", "del\\x7F"},
      {"csi\xc2\x9b", "csi\\xC2\\x9B"}, {"nbsp\xc2\xa0", "nbsp\xc2\xa0"},       {"latin\xe9", "latin\\xE9"},
      {"back\\slash", "back\\\\slash"},
  };
  for (const Case &c : cases) EXPECT_EQ(printableName(c.name), c.shown) << hexOf(c.name);
}

}  // namespace
