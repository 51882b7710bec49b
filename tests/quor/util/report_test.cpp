/*
 * Checks console output and abnormal ends. Printed text is captured and compared along with the
 * return value, while the calls that abort run in a child process whose signal is checked. For the
 * prompt test, standard input is switched to a file and stays switched afterwards.
 */
#include "quor/util/report.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace {

TEST(Cprintf, PrintsOnlyWhenAskedWithOne) {
  struct Case {
    int32_t print;
    const char *expected;
  };
  // The flag must be exactly 1; 2 or -1 is not taken as a yes. For 1 the text is ab-12 and the
  // count returned is 5.
  for (Case c : {Case{1, "ab-12"}, Case{0, ""}, Case{2, ""}, Case{-1, ""}}) {
    SCOPED_TRACE(c.print);
    testing::internal::CaptureStdout();
    int32_t count = cprintf(c.print, "%s-%d", "ab", 12);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
    EXPECT_EQ(count, static_cast<int32_t>(std::string(c.expected).size()));
  }
}

// Makes standard input read from a file holding text.
void feed_standard_input(const std::string &text) {
  // The process id keeps test programs running side by side from sharing one file.
  std::string path = testing::TempDir() + "report_test_stdin." + std::to_string(getpid());
  std::FILE *file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs(text.c_str(), file);
  std::fclose(file);
  ASSERT_NE(std::freopen(path.c_str(), "rb", stdin), nullptr);
  // The name can go at once: the open stream keeps the contents readable on POSIX systems.
  std::remove(path.c_str());
}

TEST(Warn, ShowsThePromptAndReadsOneCharacter) {
  struct Case {
    const char *input;
    int expected;
  };
  for (Case c : {Case{"yes\n", 'y'}, Case{"\n", '\n'}, Case{"", EOF}}) {
    SCOPED_TRACE(c.input);
    feed_standard_input(c.input);
    testing::internal::CaptureStdout();
    int answer = warn("Disk full");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Disk full\n<press return to continue>\n");
    EXPECT_EQ(answer, c.expected);
  }
}

using ReportDeathTest = testing::Test;

TEST(ReportDeathTest, PanicWritesItsMessageAndAborts) {
  // The anchors allow nothing on standard error before or after the message.
  EXPECT_EXIT(panic("Implementation error: Unknown term type %ld", 7L), testing::KilledBySignal(SIGABRT),
              "^Fatal Error:  Implementation error: Unknown term type 7\n$");
}

TEST(ReportDeathTest, ExitActionAborts) { EXPECT_EXIT(exitAction(3), testing::KilledBySignal(SIGABRT), ""); }

}  // namespace
