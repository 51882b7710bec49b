// glimra-tool's frame commands as a user runs them on animated GIFs made
// byte by byte (tests/support/make_animations.py): info's frame lines, frames'
// BMP files, convert --frame, and what a cut, a huge or a pixel-less
// animation does; against ImageMagick and Pillow on corpus animations.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/tool_files.h"
#include "tests/support/shell.h"
#include "tests/support/temp_folder.h"

namespace {

using tool_test::shellQuoted;

// Runs glimra-tool through the shell and judges it by its exit code, its two output streams and
// the files it leaves behind. The fixture makes one temporary folder for the whole suite, has a
// Python script fill it with GIFs, and skips the tests if that script fails. Each test builds an
// argument string from quoted paths and hands it to tool(). Composed frames come back through
// frame() and bmpPixels() as colours in reading order, so expected pictures can be written out as
// plain lists. The tests share the folder, so a test's outputs stay visible to those that run
// after it.
constexpr const char *kPython = "/usr/bin/python3";
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000, kYellow = 0xFFFF00, kMagenta = 0xFF00FF;

struct ToolRun {
  int code;
  std::string out;
  std::string err;
};

// A 24-bit BMP file's pixels as 0xRRGGBB, top row first; empty for another file.
std::vector<uint32_t> bmpPixels(const std::string &path, int *width, int *height) {
  const std::vector<uint8_t> file = readFileBytes(path);
  // 54 bytes are the 14-byte file header and the 40-byte info header; byte 28 is the low byte of
  // the bit depth. On this return the width and height are left untouched, so callers set them to
  // 0 first.
  if (file.size() < 54 || file[0] != 'B' || file[28] != 24) return {};
  // BMP fields are little-endian. The result is signed: a negative height (rows stored top first)
  // runs no loop below and gives an empty picture.
  const auto le32 = [&](size_t at) {
    return static_cast<int32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24);
  };
  *width = le32(18);
  *height = le32(22);
  const size_t offset = static_cast<size_t>(le32(10));
  // Rows are padded to a multiple of 4 bytes: 4 pixels take 12 bytes and need no padding, 5 take
  // 15 and are padded to 16.
  const size_t stride = (static_cast<size_t>(*width) * 3 + 3) & ~size_t{3};
  std::vector<uint32_t> pixels;
  for (int y = 0; y < *height; ++y) {
    // The file stores the bottom row first, so with a height of 3 the top row (y = 0) is stored
    // row 2.
    const size_t row = offset + static_cast<size_t>(*height - 1 - y) * stride;
    for (int x = 0; x < *width; ++x) {
      const size_t at = row + 3 * static_cast<size_t>(x);
      // A file that ends early gives no pixels at all, not a partial picture that could match at
      // its start.
      if (at + 2 >= file.size()) return {};
      pixels.push_back(uint32_t{file[at + 2]} << 16 | uint32_t{file[at + 1]} << 8 | file[at]);
    }
  }
  return pixels;
}

// GoogleTest builds a new fixture object for each test, so what the tests share has to be static
// and is made once for the suite.
class GifFramesToolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder("gif-frames-test");
    // The exit code is kept, not asserted here; SetUp turns a failure into a skip of each test.
    made_ = runShell(std::string(kPython) + " " + PROJECT_SOURCE_DIR + "/tests/support/make_animations.py " +
                     shellQuoted(folder_->path.string()))
                .code == 0;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    if (!made_) GTEST_SKIP() << "python3 is needed to make the inputs";
  }

  static std::string path(const std::string &name) { return folder_->file(name); }

  static ToolRun tool(const std::string &args) {
    // runShell's output holds standard output, so standard error goes through a file. The next run
    // overwrites it, which is why its text is copied into the ToolRun at once.
    const std::string err = path("tool.err");
    const ShellResult r = runShell(tool_test::toolPath() + " " + args + " 2>" + shellQuoted(err));
    return {r.code, r.out, readFileText(err)};
  }

  static std::vector<uint32_t> frame(const std::string &folder, int n) {
    char name[32];
    // %04d pads to at least four digits and does not cut longer numbers: 1 gives frame-0001.bmp,
    // 10000 gives frame-10000.bmp.
    std::snprintf(name, sizeof name, "/frame-%04d.bmp", n);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = bmpPixels(path(folder) + name, &width, &height);
    // Each written frame has the size of the whole 4x3 screen, not of the frame's own rectangle.
    // This ties the helper to outputs of anim.gif.
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 3);
    return pixels;
  }

  static TempFolder *folder_;
  static bool made_;
};

TempFolder *GifFramesToolTest::folder_;
bool GifFramesToolTest::made_;

TEST_F(GifFramesToolTest, InfoListsFramesLoopTransparencyAndEachFrame) {
  const ToolRun run = tool("info " + shellQuoted(path("anim.gif")));
  EXPECT_EQ(run.code, 0);
  // Frame 3 is listed as stored: 3 wide from x = 2, it reaches past the 4-pixel screen and is
  // clipped only when composed.
  EXPECT_EQ(run.out,
            "GIF 4x3x4 RGB 4\n"
            "frames 4\n"
            "loop forever\n"
            "transparent yes\n"
            "frame 1 at 0,0 size 4x3 delay 0 ms disposal leave\n"
            "frame 2 at 1,1 size 2x2 delay 50 ms disposal background\n"
            "frame 3 at 2,2 size 3x1 delay 200 ms disposal previous\n"
            "frame 4 at 0,0 size 1x1 delay 0 ms disposal unspecified\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(GifFramesToolTest, FramesAreComposedByDisposalAndTransparency) {
  const ToolRun run =
      tool("frames " + shellQuoted(path("anim.gif")) + " " + shellQuoted(path("out")) + " --background ff00ff");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Pixels are listed row by row, so (x, y) is entry y * 4 + x. Frame 2 covers entries 5, 6, 9 and
  // 10, which its disposal then clears to M; frame 3 starts at entry 10 and keeps just 10 and 11
  // of its three pixels.
  const uint32_t R = kRed, G = kGreen, M = kMagenta;
  EXPECT_EQ(frame("out", 1), (std::vector<uint32_t>{R, R, R, R, R, R, R, R, R, R, R, R}));
  // The transparent blue leaves the red under it.
  EXPECT_EQ(frame("out", 2), (std::vector<uint32_t>{R, R, R, R, R, G, R, R, R, R, G, R}));
  // Frame 2 (transparent) cleared to transparent; frame 3 clipped at the right edge.
  EXPECT_EQ(frame("out", 3), (std::vector<uint32_t>{R, R, R, R, R, M, M, R, R, M, kYellow, kBlack}));
  // Frame 3 restored to what was before it; the 0 x 0 frame passed over.
  EXPECT_EQ(frame("out", 4), (std::vector<uint32_t>{kBlue, R, R, R, R, M, M, R, R, M, M, R}));
  EXPECT_FALSE(std::filesystem::exists(path("out/frame-0005.bmp")));
  ASSERT_EQ(tool("frames " + shellQuoted(path("anim.gif")) + " " + shellQuoted(path("white"))).code, 0);
  // Entry 5 is (1, 1), cleared when frame 2 was disposed of; with --background it was magenta.
  EXPECT_EQ(frame("white", 3)[5], kWhite) << "white behind transparent pixels by default";
}

TEST_F(GifFramesToolTest, CutFileWritesTheFramesBeforeTheCutAndFails) {
  const ToolRun frames = tool("frames " + shellQuoted(path("cut.gif")) + " " + shellQuoted(path("cut")));
  EXPECT_EQ(frames.code, 1);
  EXPECT_EQ(frames.err, "glimra-tool: '" + path("cut.gif") +
                            "': the file ends inside frame 3; the frames before it "
                            "are whole\n");
  EXPECT_TRUE(std::filesystem::exists(path("cut/frame-0002.bmp")));
  EXPECT_FALSE(std::filesystem::exists(path("cut/frame-0003.bmp")));
  const ToolRun info = tool("info " + shellQuoted(path("cut.gif")));
  EXPECT_EQ(info.code, 1);
  // info fails too, but still prints the count of the frames that are whole.
  EXPECT_NE(info.out.find("frames 2\n"), std::string::npos) << info.out;
  // The frame the file ends inside, or one past it: lost, not asked for wrongly.
  for (const char *frame : {"3", "5"}) {
    SCOPED_TRACE(frame);
    const ToolRun convert =
        tool("convert " + shellQuoted(path("cut.gif")) + " " + shellQuoted(path("x.bmp")) + " -f " + frame);
    EXPECT_EQ(convert.code, 1) << convert.err;
    // The message is the one the frames command gave, whichever frame was asked for. In a whole
    // file a number past the end is a usage error with exit code 2 instead.
    EXPECT_EQ(convert.err, frames.err);
  }
}

TEST_F(GifFramesToolTest, ScreenWithoutPixelsIsRefused) {
  const ToolRun run = tool("frames " + shellQuoted(path("no-screen.gif")) + " " + shellQuoted(path("none")));
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "glimra-tool: Unable to read image description\n");
}

TEST_F(GifFramesToolTest, TenThousandFramesLoopingAlmostForEverEndAtOnce) {
  const ToolRun info = tool("info " + shellQuoted(path("many.gif")));
  EXPECT_EQ(info.code, 0);
  // The line break inside the pattern also checks that the loop line directly follows the frame
  // count.
  EXPECT_NE(info.out.find("frames 10000\nloop 65535\n"), std::string::npos);
  const ToolRun frames = tool("frames " + shellQuoted(path("many.gif")) + " " + shellQuoted(path("many")));
  EXPECT_EQ(frames.code, 0) << frames.err;
  EXPECT_TRUE(std::filesystem::exists(path("many/frame-10000.bmp")));
}

TEST_F(GifFramesToolTest, ConvertTakesTheFrameAskedForAndKeepsTransparencyInAGif) {
  const std::string anim = shellQuoted(path("anim.gif"));
  ASSERT_EQ(tool("convert " + anim + " " + shellQuoted(path("third.bmp")) + " --frame 3 --bpp 24").code, 0);
  int width = 0, height = 0;
  const std::vector<uint32_t> third = bmpPixels(path("third.bmp"), &width, &height);
  ASSERT_EQ(third.size(), 12u);
  // Entry 10 is (2, 2), where frame 3 is yellow; together with the 12 pixels it shows that convert
  // writes the composed screen, not the bare 3x1 frame.
  EXPECT_EQ(third[10], kYellow);
  ASSERT_EQ(tool("convert " + anim + " " + shellQuoted(path("third.gif")) + " --frame=3").code, 0);
  const ToolRun info = tool("info " + shellQuoted(path("third.gif")));
  EXPECT_NE(info.out.find("frames 1\nloop none\ntransparent yes\n"), std::string::npos) << info.out;
  // Transparency is stored in an extension block that GIF87a does not have, so this output has to
  // be a GIF89a.
  EXPECT_EQ(readFileText(path("third.gif")).substr(0, 6), "GIF89a");

  ASSERT_EQ(tool("convert " + anim + " " + shellQuoted(path("first.gif")) + " --frame 1").code, 0);
  EXPECT_EQ(readFileText(path("first.gif")).substr(0, 6), "GIF87a") << "an opaque frame stays a GIF87a";

  const ToolRun past = tool("convert " + anim + " " + shellQuoted(path("x.bmp")) + " --frame 5");
  EXPECT_EQ(past.code, 2);
  EXPECT_NE(past.err.find("glimra-tool: convert: --frame 5: '" + path("anim.gif") + "' has 4 frames"),
            std::string::npos)
      << past.err;
  // Frames are counted from 1, so 0 is bad usage like a number past the end.
  EXPECT_EQ(tool("convert " + anim + " " + shellQuoted(path("x.bmp")) + " --frame 0").code, 2);
  EXPECT_EQ(tool("frames " + anim + " " + shellQuoted(path("y")) + " --background red").code, 2);
}

// A few corpus animations, each frame against ImageMagick's coalesced frames
// or Pillow's, by the comparison the closing table was made with.
TEST_F(GifFramesToolTest, CorpusAnimationsMatchImageMagickOrPillowFrameByFrame) {
  // The corpus lies beside the project folder, not in it, so a checkout without it skips this
  // test.
  const std::string corpus = std::string(PROJECT_SOURCE_DIR) + "/../shared/corpus/files/gif/";
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "the corpus is missing";
  if (runShell("convert -version >/dev/null 2>&1").code != 0) GTEST_SKIP() << "ImageMagick is missing";
  const char *files[] = {"npm-gifuct-js/dog.gif", "libnsgif/waves.gif", "pillow/chi.gif"};
  std::string args;
  for (const char *f : files) args += " " + shellQuoted(corpus + f);
  // Standard error is merged into the output so that the script's complaints show in the failure
  // message.
  const ShellResult r =
      runShell(std::string(kPython) + " " + PROJECT_SOURCE_DIR + "/tests/glimra/tools/support/compare_gif_frames.py " +
               shellQuoted(tool_test::toolPath()) + " --require" + args + " 2>&1");
  EXPECT_EQ(r.code, 0) << r.out;
}

}  // namespace
