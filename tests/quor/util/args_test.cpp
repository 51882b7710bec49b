/*
 * Checks two functions that read an argument vector through a caller's count and cursor: one takes
 * the next argument, the other only looks. The steps of the first test share one count and cursor,
 * so their order matters.
 */
#include "quor/util/args.h"

#include <gtest/gtest.h>

namespace {

TEST(NextArg, WalksTheVectorAndAlwaysCounts) {
  char first[] = "-v";
  char second[] = "file";
  char *vector[] = {first, second, nullptr};
  int argc = 2;
  char **cursor = vector;
  struct Step {
    const char *expected;
    int count_after;
    char **cursor_after;
  };
  // The count falls past the end, 2, 1, 0, -1, -2, while the cursor stops at the null entry,
  // vector + 2.
  const Step steps[] = {
      {first, 1, vector + 1}, {second, 0, vector + 2}, {nullptr, -1, vector + 2}, {nullptr, -2, vector + 2}};
  for (const Step &step : steps) {
    SCOPED_TRACE(step.count_after);
    EXPECT_EQ(next_arg(&argc, &cursor), step.expected);
    EXPECT_EQ(argc, step.count_after);
    EXPECT_EQ(cursor, step.cursor_after);
  }
}

TEST(PeekArg, DoesNotMove) {
  char only[] = "x";
  char *vector[] = {only, nullptr};
  char **cursor = vector;
  struct Case {
    int count;
    const char *expected;
  };
  for (Case c : {Case{1, only}, Case{5, only}, Case{0, nullptr}, Case{-1, nullptr}}) {
    SCOPED_TRACE(c.count);
    int count = c.count;
    EXPECT_EQ(peek_arg(&count, &cursor), c.expected);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(cursor, vector);
  }
}

}  // namespace
