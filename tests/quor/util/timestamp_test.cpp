/*
 * Checks the time stamp against std::ctime, reading the clock before and after the call to bound
 * the seconds it may show.
 */
#include "quor/util/timestamp.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

// The platform's calendar text for t, without its newline.
std::string calendar_text(std::time_t t) {
  std::string text = std::ctime(&t);
  text.pop_back();
  return text;
}

TEST(PrintableTime, IsTheCalendarTextOfNow) {
  std::time_t before = std::time(nullptr);
  std::string stamp = printable_time();
  std::time_t after = std::time(nullptr);
  bool matched = false;
  // The clock may tick during the call: with 100 before and 101 after, either second is accepted.
  for (std::time_t t = before; t <= after && !matched; ++t) {
    matched = stamp == calendar_text(t);
  }
  EXPECT_TRUE(matched) << stamp;
  EXPECT_EQ(stamp.find('\n'), std::string::npos);
}

}  // namespace
