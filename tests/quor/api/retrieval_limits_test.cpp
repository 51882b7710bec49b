/*
 * Sets environment variables and checks the limits read from them. bytesFrom and countFrom take a
 * variable's name and a fallback, and text they cannot use gives the fallback, not an error or the
 * nearest allowed value. retrievalLimits reads three fixed variables, so its test unsets them
 * first. Each ScopedEnv has to live until the call it prepares has been made.
 */
#include "quor/api/retrieval_limits.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"

namespace {

TEST(RetrievalLimits, BytesAreAWholeNumberWithAnOptionalBinarySuffix) {
  struct Case {
    const char *text;  // null: unset
    int64_t bytes;
  };
  const int64_t fallback = 7;
  // The suffix is one letter in either case: 4K is 4 * 1024 = 4096. 1024G, or 2^40, is still taken
  // and 1025G is not; the last entry is too large for int64_t.
  const Case cases[] = {
      {nullptr, fallback},
      {"", fallback},
      {"1000", 1000},
      {"4K", 4096},
      {"3m", 3 << 20},
      {"2G", int64_t{2} << 30},
      {"0", fallback},
      {"-5", fallback},
      {"1.5M", fallback},
      {"12X", fallback},
      {"2KB", fallback},
      {" 5", fallback},
      {"1025G", fallback},
      {"1024G", int64_t{1} << 40},
      {"99999999999999999999", fallback},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text ? c.text : "unset");
    ScopedEnv value("QUOR_TEST_BYTES", c.text);
    EXPECT_EQ(bytesFrom("QUOR_TEST_BYTES", fallback), c.bytes);
  }
}

TEST(RetrievalLimits, CountsAreWholeNumbersUpToTheMost) {
  struct Case {
    const char *text;  // null: unset
    int32_t count;
  };
  // The most is 64 here: 64 is taken, while 65 gives the fallback 7 and is not cut to 64.
  const Case cases[] = {{nullptr, 7}, {"", 7}, {"1", 1}, {"64", 64}, {"65", 7}, {"0", 7}, {"-3", 7}, {"2x", 7}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text ? c.text : "unset");
    ScopedEnv value("QUOR_TEST_COUNT", c.text);
    EXPECT_EQ(countFrom("QUOR_TEST_COUNT", 7, 64), c.count);
  }
}

TEST(RetrievalLimits, DefaultsAre256MiBFiveMinutesAndSixteenRequests) {
  // Unset so that values in the environment of whoever runs the tests cannot change the defaults.
  ScopedEnv bytes("QUOR_DOCUMENT_LIMIT", nullptr);
  ScopedEnv seconds("QUOR_RETRIEVAL_TIMEOUT", nullptr);
  ScopedEnv ahead("QUOR_REQUESTS_AHEAD", nullptr);
  RetrievalLimits limits = retrievalLimits();
  EXPECT_EQ(limits.documentBytes, int64_t{256} << 20);
  EXPECT_EQ(limits.wholeMs, 300000);
  EXPECT_EQ(limits.requestsAhead, 16);
}

}  // namespace
