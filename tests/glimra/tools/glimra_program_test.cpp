// The viewer program's own options, read before any window: help and
// version answer on standard output and end with 0, bad usage ends with 2,
// an answer that cannot be written with 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/shell.h"

namespace {

const std::string kViewer = std::string(PROJECT_BINARY_DIR) + "/glimra/tools/glimra";

TEST(GlimraProgram, OptionsAnswerWithoutAWindow) {
  struct Case {
    const char *arguments;
    int code;
    const char *expected;  // the start of what it printed
  };
  const Case cases[] = {
      {"--help", 0, "Usage: glimra [-h|--help] [-V|--version] [--] [FILE]\n"},
      {"-h", 0, "Usage: glimra [-h|--help]"},
      {"--version", 0, "glimra 0."},
      {"-V", 0, "glimra 0."},
      {"--vers", 0, "glimra 0."},
      {"-x picture.gif", 2, "glimra: unknown option '-x'\nTry 'glimra --help'.\n"},
      {"--frobnicate", 2, "glimra: unknown option '--frobnicate'\n"},
      {"--help=yes", 2, "glimra: option '--help=yes' takes no value\n"},
      {"--help >/dev/full", 1, "glimra: standard output: No space left on device\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arguments);
    // No display: the answer must not need one (nor wait for a box).
    const ShellResult result =
        runShell("timeout 10 env -u DISPLAY QT_QPA_PLATFORM=minimal '" + kViewer + "' 2>&1 " + c.arguments);
    EXPECT_EQ(result.code, c.code) << result.out;
    EXPECT_EQ(result.out.rfind(c.expected, 0), 0u) << result.out;
  }
}

// Qt aborts a program it finds no display for (a core dump, exit 134); the
// viewer says what is missing and fails instead.
TEST(GlimraProgram, WithoutADisplaySaysSoAndFails) {
  const ShellResult result =
      runShell("timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + kViewer + "' picture.gif 2>&1");
  EXPECT_EQ(result.code, 1) << result.out;
  EXPECT_EQ(result.out, "glimra: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
}

}  // namespace
