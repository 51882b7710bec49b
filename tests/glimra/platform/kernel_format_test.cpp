/*
 * Checks the formatters of the kernel layer: the text that each tested conversion gives, and what
 * is kept when the text outgrows its buffer. wsprintf is held to WSPRINTF_LIMIT characters,
 * terminator included, while wvsnprintf takes the size from its caller. Both answer the length
 * kept.
 */
#include <gtest/gtest.h>

#include <string>

#include "glimra/platform/core/kernel.h"

namespace {

TEST(Format, Conversions) {
  struct Case {
    std::string expected;
    std::string actual;
  };
  char b[WSPRINTF_LIMIT];
  // The text is copied out before the next call overwrites b, so one buffer serves the whole
  // table.
  auto f = [&](auto... args) {
    wsprintf(b, args...);
    return std::string(b);
  };
  const Case cases[] = {
      {"Can't open file 'a.gif'", f("Can't open file '%ls'", "a.gif")},
      {"640x-480", f("%dx%d", 640, -480)},
      {"[  42][42  ][0042]", f("[%4d][%-4d][%04d]", 42, 42, 42)},
      {"-007", f("%04d", -7)},
      {"ff FF 4294967295", f("%x %X %u", 255, 255, 0xFFFFFFFFu)},
      {"-2147483648", f("%d", INT32_MIN)},
      {"%c=A", f("%%c=%c", 'A')},
      {"ab|abc  |", f("%.2s|%-5s|", "abc", "abc")},
      {"(null)", f("%s", static_cast<const char *>(nullptr))},
      {"70000", f("%ld", 70000)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.actual, c.expected);
  }
}

TEST(Format, LongTextIsCutToTheBuffer) {
  std::string name(300, 'n');
  char small[128];
  auto cut = [&](const char *format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsnprintf(small, sizeof small, format, args);
    va_end(args);
    return n;
  };
  // The prefix takes 17 characters, so 110 of the 300 'n's fit and the last byte holds the
  // terminator.
  EXPECT_EQ(cut("Can't open file '%ls'", name.c_str()), 127);
  EXPECT_EQ(std::string(small), ("Can't open file '" + name).substr(0, 127));
}

TEST(Format, ResultNeverExceedsTheLimit) {
  std::string huge(5000, 'x');
  char out[WSPRINTF_LIMIT];
  EXPECT_EQ(wsprintf(out, "%s", huge.c_str()), WSPRINTF_LIMIT - 1);
  EXPECT_EQ(std::string(out), huge.substr(0, WSPRINTF_LIMIT - 1));
}

}  // namespace
