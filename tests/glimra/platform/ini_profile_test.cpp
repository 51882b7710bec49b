/*
 * Checks reading and writing of the profile file, and how its path is chosen. The fixture points
 * GLIMRA_INI at a file in a temporary folder, so the profile calls work on that file and the tests
 * can compare its exact text afterwards. The path test stands apart and sets the environment
 * variables itself for each case.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "glimra/platform/core/kernel.h"
#include "glimra/platform/core/profile.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for the life of the object.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = temp_.path;
    // The conf folder is not created here, which lets a test check that the first write makes it.
    path_ = (folder_ / "conf" / "win.ini").string();
    env_.emplace("GLIMRA_INI", path_);
  }
  void TearDown() override { env_.reset(); }
  void writeIni(const std::string &text) { writeFile(path_, text); }
  std::string fileText() { return readFileText(path_); }
  // Wraps the buffer handling for the tests; size must not exceed the 256 bytes of out.
  std::string get(const char *section, const char *key, const char *def = "", int size = 80) {
    char out[256];
    GetProfileString(section, key, def, out, size);
    return out;
  }
  TempFolder temp_{"glimra-ini"};
  fs::path folder_;
  std::string path_;
  std::optional<ScopedEnv> env_;
};

TEST_F(ProfileTest, WritingCreatesTheFileAndItsFolder) {
  EXPECT_EQ(get("extensions", "gif", "none"), "none");
  // Reading a missing file gives the default and must not create the file.
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_TRUE(WriteProfileString("extensions", "gif", "glimra ^.gif"));
  EXPECT_EQ(fileText(), "[extensions]\ngif=glimra ^.gif\n");
  EXPECT_EQ(get("extensions", "gif"), "glimra ^.gif");
}

TEST_F(ProfileTest, OtherSectionsCommentsAndLineEndsAreKept) {
  writeIni(
      "; written by hand\r\n[windows]\r\ndevice=Office,pdf,/tmp/out.pdf\r\n\r\n"
      "[Extensions]\r\ntxt=notepad ^.txt\r\n; keep me\r\n\r\n[fonts]\r\nx=1\r\n");
  // The section is found despite the different case, and the new line goes after its last
  // non-blank line, before the gap that precedes [fonts], with the file's own \r\n ending.
  EXPECT_TRUE(WriteProfileString("extensions", "bmp", "glimra ^.bmp"));
  // An existing key is matched without regard to case and changed in place, keeping its spelling
  // as device.
  EXPECT_TRUE(WriteProfileString("windows", "DEVICE", "Other,cups,lp"));
  EXPECT_EQ(fileText(),
            "; written by hand\r\n[windows]\r\ndevice=Other,cups,lp\r\n\r\n"
            "[Extensions]\r\ntxt=notepad ^.txt\r\n; keep me\r\nbmp=glimra ^.bmp\r\n\r\n"
            "[fonts]\r\nx=1\r\n");
}

TEST_F(ProfileTest, LookupRules) {
  // Blanks around keys and values are dropped, and a line starting with a semicolon is skipped.
  // The later bmp= line still counts as a found key, so the default is not used. Only the first of
  // two sections with the same name is searched, so jpg gives the default.
  writeIni(
      "[extensions]\n  GIF = viewer ^.gif  \n;bmp=commented\nbmp=\n[windows]\ndevice=a,b,c\n"
      "[extensions]\njpg=second section\n");
  struct Case {
    const char *section;
    const char *key;
    std::string expected;
  };
  const Case cases[] = {
      {"extensions", "gif", "viewer ^.gif"}, {"EXTENSIONS", "Gif", "viewer ^.gif"}, {"extensions", "bmp", ""},
      {"extensions", "jpg", "default"},      {"windows", "device", "a,b,c"},        {"missing", "device", "default"},
      {"windows", "gif", "default"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(get(c.section, c.key, "default"), c.expected);
  }
}

TEST_F(ProfileTest, ValueIsCutToTheBufferAndCounted) {
  writeIni("[windows]\ndevice=0123456789\n");
  char out[5];
  // Five bytes hold four characters and the terminator, and the returned count leaves the
  // terminator out.
  EXPECT_EQ(GetProfileString("windows", "device", "", out, sizeof out), 4);
  EXPECT_EQ(std::string(out), "0123");
}

TEST_F(ProfileTest, NullValueRemovesTheKeyAndNullKeyTheSection) {
  writeIni("[a]\nx=1\ny=2\n[b]\nz=3\n");
  EXPECT_TRUE(WriteProfileString("a", "x", nullptr));
  // A null key removes the whole section, header included, while the null value above removed only
  // one line.
  EXPECT_TRUE(WriteProfileString("b", nullptr, nullptr));
  EXPECT_EQ(fileText(), "[a]\ny=2\n");
}

TEST_F(ProfileTest, EntriesThatWouldBreakTheFileAreRefused) {
  writeIni("[a]\nx=1\n");
  struct Case {
    const char *section, *key, *value;
  };
  // Written out, these would be read back as something else: a line break in a value could start
  // section [b], a ] would end the header early, an = would split the key, and a leading semicolon
  // would turn the entry into a comment.
  const Case cases[] = {
      {"a", "x", "1\n[b]"}, {"a", "x", "1\r"}, {"a]", "x", "1"}, {"a\nb", "x", "1"}, {"a", "x=y", "1"},
      {"a", "[b]", "1"},    {"a", ";x", "1"},  {"a", "", "1"},   {"", "x", "1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.section) + "|" + c.key + "|" + c.value);
    EXPECT_FALSE(WriteProfileString(c.section, c.key, c.value));
  }
  EXPECT_EQ(fileText(), "[a]\nx=1\n");
}

TEST_F(ProfileTest, WriteThatCannotReachTheFileReportsFailure) {
  writeFile(folder_ / "plain", "not a folder");
  // The parent of this path is a plain file, so neither the folder nor win.ini can be created. The
  // setting covers the fixture's own only until the end of this test body.
  ScopedEnv blocked("GLIMRA_INI", (folder_ / "plain" / "win.ini").string());
  EXPECT_FALSE(WriteProfileString("extensions", "gif", "glimra ^.gif"));
}

TEST(ProfilePath, ChosenFromTheEnvironment) {
  struct Case {
    // nullopt stands for a variable that is not set at all.
    std::optional<std::string> ini, xdg, home;
    std::string expected;
  };
  // GLIMRA_INI wins over the others, then XDG_CONFIG_HOME, then .config under HOME. A relative
  // XDG_CONFIG_HOME is passed over, so the last case falls back to HOME.
  const Case cases[] = {
      {"/x/my.ini", "/cfg", "/home/u", "/x/my.ini"},
      {std::nullopt, "/cfg", "/home/u", "/cfg/glimra/win.ini"},
      {"", "/cfg", "/home/u", "/cfg/glimra/win.ini"},
      {std::nullopt, std::nullopt, "/home/u", "/home/u/.config/glimra/win.ini"},
      {std::nullopt, "relative", "/home/u", "/home/u/.config/glimra/win.ini"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    // Each case controls all three variables, so the environment of the test run cannot affect the
    // result.
    ScopedEnv ini("GLIMRA_INI", c.ini), xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(glimra::platform::profilePath(), c.expected);
  }
}

}  // namespace
