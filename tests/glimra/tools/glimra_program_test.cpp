// The viewer program's own options: --help and --version answer on standard
// output and end with 0, without a window.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/shell.h"

namespace {

const std::string kViewer = std::string(PROJECT_BINARY_DIR) + "/glimra/tools/glimra";

TEST(GlimraProgram, HelpAndVersionAnswerAndEndWithZero) {
  struct Case {
    const char *option;
    const char *expected;
  };
  const Case cases[] = {
      {"--help", "Usage: glimra [FILE]\n"},
      {"--version", "glimra 0."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.option);
    // No display: the answer must not need one (nor wait for a box).
    const ShellResult result =
        runShell("timeout 10 env -u DISPLAY QT_QPA_PLATFORM=minimal '" + kViewer + "' " + c.option + " 2>&1");
    EXPECT_EQ(result.code, 0) << result.out;
    EXPECT_EQ(result.out.rfind(c.expected, 0), 0u) << result.out;
  }
}

}  // namespace
