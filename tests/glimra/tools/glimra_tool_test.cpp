// glimra-tool as a user runs it: info lines, conversions that Pillow and
// ImageMagick read back, the warnings on stderr and the exit codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/tool_files.h"
#include "tests/support/shell.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr const char *kPython = "/usr/bin/python3";

struct ToolRun {
  int code;
  std::string out;
  std::string err;
};

// Runs a shell command; its exit code and what it printed.
ToolRun shell(const std::string &command, const std::string &errFile) {
  ShellResult result = runShell(command + " 2>'" + errFile + "'");
  return {result.code, result.out, readFileText(errFile)};
}

class GlimraToolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder("tool-test");
    dir_ = folder_->path.string();
    pillow_ = shell(std::string(kPython) + " " + PROJECT_SOURCE_DIR +
                        "/tests/glimra/tools/support/make_tool_inputs.py " + dir_,
                    dir_ + "/make.err")
                  .code == 0;
    magick_ = shell("convert -version", dir_ + "/magick.err").code == 0;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    if (!pillow_) GTEST_SKIP() << "Pillow is needed to make the inputs";
  }

  static std::string path(const std::string &name) { return dir_ + "/" + name; }

  static ToolRun tool(const std::string &args) { return shell(tool_test::toolPath() + " " + args, dir_ + "/tool.err"); }

  // Pixels as red, green, blue bytes, as Pillow (or ImageMagick) reads them.
  static std::string pillowRgb(const std::string &file) {
    const std::string raw = path("pixels.rgb");
    std::remove(raw.c_str());
    shell(std::string(kPython) +
              " -c 'import sys; from PIL import Image; open(sys.argv[2], "
              "\"wb\").write(Image.open(sys.argv[1]).convert(\"RGB\").tobytes())' '" +
              file + "' " + raw,
          dir_ + "/py.err");
    return readFileText(raw);
  }
  static std::string magickRgb(const std::string &file) {
    const std::string raw = path("pixels.rgb");
    std::remove(raw.c_str());
    shell("convert '" + file + "' -depth 8 rgb:" + raw, dir_ + "/magick.err");
    return readFileText(raw);
  }

  static TempFolder *folder_;
  static std::string dir_;
  static bool pillow_;
  static bool magick_;
};

TempFolder *GlimraToolTest::folder_;
std::string GlimraToolTest::dir_;
bool GlimraToolTest::pillow_;
bool GlimraToolTest::magick_;

TEST_F(GlimraToolTest, InfoPrintsKindSizeCompressionAndColours) {
  ASSERT_EQ(tool("convert " + path("full.gif") + " " + path("rle8.bmp") + " --rle").code, 0);
  struct Case {
    const char *file;
    const char *line;
  } cases[] = {
      {"eight.gif", "GIF 30x20x4 RGB 8\n"},     {"full.gif", "GIF 64x48x8 RGB 256\n"},
      {"two.gif", "GIF 10x5x4 RGB 4\n"},        {"true.bmp", "BMP 33x7x24 RGB 0\n"},
      {"paletted.bmp", "BMP 33x7x8 RGB 256\n"}, {"headerless.dib", "DIB 33x7x8 RGB 256\n"},
      {"rle8.bmp", "BMP 64x48x8 RLE8 256\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    const ToolRun run = tool("info " + path(c.file));
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, c.line);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(GlimraToolTest, FailuresPrintTheViewersWarningAndExitCodes) {
  struct Case {
    const char *name;
    std::string args;
    int code;
    std::string err;
  } cases[] = {
      {"missing file", "info " + path("absent.gif"), 1, "Can't open file '" + path("absent.gif") + "'\n"},
      {"not an image", "info " + path("junk.bin"), 1, "Unable to read image description\n"},
      {"missing input", "convert " + path("absent.bmp") + " " + path("x.bmp"), 1,
       "Can't open file '" + path("absent.bmp") + "'\n"},
      {"unwritable output", "convert " + path("eight.gif") + " " + path("no/such/dir.bmp"), 1,
       "Unable to save the specified file\n"},
      {"selection outside the picture", "trim " + path("eight.gif") + " " + path("t.bmp") + " 40 0 50 5", 1,
       "Clip Range Out of Bounds\n"},
      {"resize past the largest side", "resize " + path("tall.bmp") + " " + path("r.bmp") + " --times 2", 1,
       "glimra-tool: the resized picture would pass 32767 pixels a side\n"},
      {"dither of a picture taller than that", "dither " + path("tall.bmp") + " " + path("d.bmp") + " --vga16", 0, ""},
      {"cut GIF", "convert " + path("cut.gif") + " " + path("cut.bmp"), 1, "Premature EOF Found\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = tool(c.args);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.err, c.err);
  }
  // The cut GIF failed, yet what was decoded of it was written.
  EXPECT_EQ(readFileText(path("cut.bmp")).substr(0, 2), "BM");
}

TEST_F(GlimraToolTest, BadUsageExitsWithTwo) {
  const std::string in = path("eight.gif");
  const std::string cases[] = {
      "",
      "frobnicate " + in,
      "info",
      "info " + in + " " + in,
      "convert " + in,
      "convert " + in + " " + path("a.bmp") + " " + path("b.bmp"),
      "convert " + in + " " + path("a.bmp") + " --bpp 3",
      "convert " + in + " " + path("a.bmp") + " --bpp",
      "convert " + in + " " + path("a.bmp") + " --gif --bmp",
      "convert " + in + " " + path("a.bmp") + " --rle --bpp 24",
      "convert " + in + " " + path("a.gif") + " --rle",
      "convert " + in + " " + path("a.bmp") + " --interlace",
      "convert " + in + " " + path("a.bmp") + " --colours 5",
      "convert " + path("true.bmp") + " " + path("true.gif"),
      "convert " + in + " " + path("a.png"),
  };
  for (const std::string &args : cases) {
    SCOPED_TRACE(args);
    const ToolRun run = tool(args);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("usage"), std::string::npos) << run.err;
  }
}

TEST_F(GlimraToolTest, HelpPrintsTheUsageAndSucceeds) {
  for (const char *flag : {"--help", "-h"}) {
    SCOPED_TRACE(flag);
    const ToolRun run = tool(flag);
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("glimra-tool trim IN OUT"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(GlimraToolTest, RefusedOutputOptionsSayWhy) {
  const std::string in = path("eight.gif");
  struct Case {
    std::string args;
    const char *reason;
  } cases[] = {
      {"convert " + in + " " + path("a.bmp") + " --rle --bpp 1", "--rle writes a BMP of 4 or 8 bits per pixel only"},
      {"convert " + in + " " + path("a.gif") + " --rle", "--rle writes a BMP of 4 or 8 bits per pixel only"},
      {"convert " + in + " " + path("a.bmp") + " --interlace", "--interlace is for a GIF output only"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = tool(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  }
}

TEST_F(GlimraToolTest, ConvertedFilesHoldTheSamePixels) {
  struct Case {
    const char *name;
    std::string in;
    std::string out;
    std::string options;
    std::string info;
    bool gif;
  } cases[] = {
      {"GIF to BMP", "full.gif", "full.bmp", "", "BMP 64x48x8 RGB 256", false},
      {"BMP to GIF by the name", "paletted.bmp", "PALETTED.GIF", "", "GIF 33x7x8 RGB 256", true},
      {"GIF forced", "eight.gif", "eight.img", "--gif", "GIF 30x20x4 RGB 16", true},
      {"BMP forced", "eight.gif", "eight-bmp.gif", "--bmp", "BMP 30x20x4 RGB 8", false},
      {"interlaced GIF", "sixteen.gif", "sixteen-i.gif", "--interlace", "GIF 40x24x4 RGB 16", true},
      {"up to 24 bits", "full.gif", "full24.bmp", "--bpp 24", "BMP 64x48x24 RGB 0", false},
      {"up to 8 bits", "two.gif", "two8.gif", "--bpp 8", "GIF 10x5x8 RGB 256", true},
      {"RLE4", "sixteen.gif", "sixteen-rle.bmp", "--rle", "BMP 40x24x4 RLE4 16", false},
      {"RLE8", "full.gif", "full-rle.bmp", "--rle --bpp 8", "BMP 64x48x8 RLE8 256", false},
      {"headerless to GIF", "headerless.dib", "headerless.gif", "", "GIF 33x7x8 RGB 256", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = tool("convert " + path(c.in) + " " + path(c.out) + " " + c.options);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFileText(path(c.out)).substr(0, c.gif ? 3 : 2), c.gif ? "GIF" : "BM");
    EXPECT_EQ(tool("info " + path(c.out)).out, c.info + "\n");
    const bool runLength = c.info.find("RLE") != std::string::npos;
    if (runLength && !magick_) continue;
    const std::string expected = pillowRgb(path(c.in));
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE((runLength ? magickRgb(path(c.out)) : pillowRgb(path(c.out))) == expected);
  }
}

TEST_F(GlimraToolTest, InterlaceSetsTheDescriptorFlag) {
  ASSERT_EQ(tool("convert " + path("eight.gif") + " " + path("plain.gif")).code, 0);
  ASSERT_EQ(tool("convert " + path("eight.gif") + " " + path("laced.gif") + " --interlace").code, 0);
  // 13 header bytes, a 16-entry table, then the descriptor's flags at 9.
  const size_t flags = 13 + 48 + 9;
  EXPECT_EQ(readFileText(path("plain.gif")).at(flags), 0);
  EXPECT_EQ(readFileText(path("laced.gif")).at(flags), 0x40);
}

}  // namespace
