// The viewer program's own options: --help and --version answer on standard
// output and end with 0, without a window.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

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
    FILE *pipe = popen(("timeout 10 env -u DISPLAY QT_QPA_PLATFORM=minimal '" + kViewer + "' " + c.option + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 4096> chunk;
    size_t got;
    while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) out.append(chunk.data(), got);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_EQ(out.rfind(c.expected, 0), 0u) << out;
  }
}

}  // namespace
