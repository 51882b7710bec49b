// glimra-tool's resize, dither, mirror, flip and trim run as a user runs
// them, on files ImageMagick wrote, their results read back by ImageMagick.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/tool_files.h"
#include "tests/support/shell.h"
#include "tests/support/temp_folder.h"

namespace {

using tool_test::shellQuoted;

// Found once, before the tests run. SetUp checks that it can be executed and tool() quotes it for
// the shell.
const std::string toolPath = tool_test::toolPath();

// Pixels are stored row by row, so width * height of them belong to a picture. A default-made one
// is 0x0, which is also what a failed read gives.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, top row first
  // Does no range check: x and y must lie inside the picture. In a picture 7 wide, at(2, 1) is
  // element 1 * 7 + 2 = 9.
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class OpsCommandsTest : public testing::Test {
 protected:
  // A skip here keeps the test body from running, so a machine without ImageMagick or without the
  // built tool reports skipped tests and not failures.
  void SetUp() override {
    if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick's convert is missing";
    if (access(toolPath.c_str(), X_OK) != 0) GTEST_SKIP() << toolPath << " is not built";
  }

  std::string file(const std::string &name) const { return folder_.file(name); }

  // Writes the picture with ImageMagick as a BMP file with a 40-byte
  // header; extra chooses its kind.
  void writePicture(const Picture &p, const std::string &name, const std::string &extra) {
    std::string raw;
    // Three bytes a pixel in the order red, green, blue, as ImageMagick's rgb: format wants them.
    // The casts keep the low eight bits, so 0x14283C becomes 14 28 3C.
    for (uint32_t v : p.pixels) raw += {static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // convert opens the file.
    std::ofstream(file("raw.rgb"), std::ios::binary) << raw;
    const std::string command = "convert -size " + std::to_string(p.width) + "x" + std::to_string(p.height) +
                                " -depth 8 rgb:" + shellQuoted(file("raw.rgb")) + " " + extra +
                                " BMP3:" + shellQuoted(file(name));
    // A failed ASSERT leaves only this helper. The calling test goes on and then fails on the file
    // that is not there.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Reads a picture with ImageMagick.
  Picture readPicture(const std::string &name) {
    // The size comes from identify and the pixels from convert, since raw rgb: data carries no
    // size of its own.
    Picture p;
    const std::string path = shellQuoted(file(name));
    FILE *size = popen(("identify -format '%w %h' " + path).c_str(), "r");
    if (!size || std::fscanf(size, "%d %d", &p.width, &p.height) != 2) p.width = p.height = 0;
    if (size) pclose(size);
    // An empty picture stands for a failed conversion; expectSamePicture then reports the width.
    if (std::system(("convert " + path + " -depth 8 rgb:" + shellQuoted(file("out.rgb"))).c_str()) != 0) return {};
    const std::string raw = readFileText(file("out.rgb"));
    // The unsigned char casts matter: where char is signed, a byte such as 0xC8 would widen to
    // 0xFFFFFFC8 and its high bits would spoil red and green. An incomplete triple at the end is
    // left out.
    for (size_t i = 0; i + 2 < raw.size(); i += 3)
      p.pixels.push_back(static_cast<uint32_t>(static_cast<unsigned char>(raw[i])) << 16 |
                         static_cast<uint32_t>(static_cast<unsigned char>(raw[i + 1])) << 8 |
                         static_cast<unsigned char>(raw[i + 2]));
    return p;
  }

  // The format goes between single quotes as it stands, so it must not contain one itself.
  std::string identify(const std::string &name, const std::string &format) {
    return runShell("identify -format '" + format + "' " + shellQuoted(file(name))).out;
  }

  // Runs glimra-tool; answers its exit code, its error output in *errors.
  int tool(const std::string &arguments, std::string *errors = nullptr) {
    // The arguments are pasted in unquoted so that one string can hold several, which leaves the
    // quoting of paths to the caller. Each run overwrites stderr.txt.
    const std::string command = shellQuoted(toolPath) + " " + arguments + " 2>" + shellQuoted(file("stderr.txt"));
    const int status = std::system(command.c_str());
    if (errors) *errors = readFileText(file("stderr.txt"));
    // A tool that did not exit normally gives -1, which no expected exit code equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Holds the test's pictures along with the helpers' raw.rgb, out.rgb and stderr.txt. A test must
  // not use those three names for its own files.
  TempFolder folder_{"glimra-ops-commands"};
};

// Every pixel different, so each one can be traced to its source.
Picture numbered(int width, int height) {
  // Red tells the column and green the row: pixel (3, 2) is 90, 80, 200, or 0x5A50C8. This holds
  // up to 9 columns and 7 rows; beyond that x * 30 or y * 40 passes 255 and spills out of its
  // byte.
  Picture p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels.push_back(static_cast<uint32_t>(x * 30) << 16 | (y * 40) << 8 | 200);
  return p;
}

// Calls pixel in the order in which Picture stores its pixels, so (x, y) here is the place that
// at(x, y) reads later.
Picture expectedPicture(int width, int height, const std::function<uint32_t(int, int)> &pixel) {
  Picture p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels.push_back(pixel(x, y));
  return p;
}

// The sizes are compared first because the loops index both pictures by the expected size. The
// first wrong pixel ends the comparison, so a shifted picture gives one message and not one for
// each pixel.
void expectSamePicture(const Picture &got, const Picture &expected) {
  ASSERT_EQ(got.width, expected.width);
  ASSERT_EQ(got.height, expected.height);
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x) ASSERT_EQ(got.at(x, y), expected.at(x, y)) << "pixel " << x << "," << y;
}

TEST_F(OpsCommandsTest, GeometryCommandsOnTrueColourAndRunLengthFiles) {
  // Its 35 colours fit an 8-bit palette, so the run-length file can hold the same pixels as the
  // true-colour one and both are checked against this source.
  const Picture source = numbered(7, 5);
  const struct {
    const char *name;
    const char *arguments;
    int width, height;
    // Answers the source pixel expected at (x, y) of the output. Trim's right and bottom edges are
    // exclusive: "2 1 6 4" leaves 6 - 2 = 4 columns and 4 - 1 = 3 rows, with output (0, 0) taken
    // from source (2, 1).
    std::function<uint32_t(const Picture &, int, int)> pixel;
  } cases[] = {
      {"mirror", "mirror", 7, 5, [](const Picture &s, int x, int y) { return s.at(6 - x, y); }},
      {"flip", "flip", 7, 5, [](const Picture &s, int x, int y) { return s.at(x, 4 - y); }},
      {"trim", "trim", 4, 3, [](const Picture &s, int x, int y) { return s.at(2 + x, 1 + y); }},
      {"trim past the edges", "trim", 7, 5, [](const Picture &s, int x, int y) { return s.at(x, y); }},
      {"resize x2", "resize", 14, 10, [](const Picture &s, int x, int y) { return s.at(x / 2, y / 2); }},
      // Seven columns to three keep columns 2, 4, 6; five rows to two keep
      // rows 2 and 4 counted from the bottom, rows 2 and 0 from the top.
      {"resize 1/2", "resize", 3, 2, [](const Picture &s, int x, int y) { return s.at(2 + 2 * x, 2 * y); }},
  };
  // Matched to cases by index, so a new case needs its entry at the same place here. The selection
  // from -1 -1 to 100 100 is cut to the picture and gives all of it back.
  const char *options[] = {"", "", "2 1 6 4", "-1 -1 100 100", "--times 2", "--shrink 2"};
  const struct {
    const char *name;
    const char *convertOptions;
    const char *compression;
  } inputs[] = {
      {"24-bit BMP", "-type TrueColor", "None"},
      {"RLE8 BMP", "-type Palette -compress RLE", "RLE"},
  };
  for (const auto &input : inputs) {
    SCOPED_TRACE(input.name);
    writePicture(source, "in.bmp", input.convertOptions);
    // Makes sure convert wrote the kind asked for; otherwise both inputs could be the same kind
    // and the run-length reader would go untested.
    ASSERT_EQ(identify("in.bmp", "%C"), input.compression);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const auto &c = cases[i];
      SCOPED_TRACE(c.name);
      std::string errors;
      ASSERT_EQ(tool(std::string(c.arguments) + " " + shellQuoted(file("in.bmp")) + " " + shellQuoted(file("out.bmp")) +
                         " " + options[i],
                     &errors),
                0)
          << errors;
      // ImageMagick turns the output into plain RGB, so only colours are compared, not how the
      // tool stored them.
      expectSamePicture(readPicture("out.bmp"),
                        expectedPicture(c.width, c.height, [&](int x, int y) { return c.pixel(source, x, y); }));
    }
  }
}

TEST_F(OpsCommandsTest, RunLengthInputCanBeWrittenRunLengthAgainAfterEachOperation) {
  const Picture source = numbered(7, 5);
  writePicture(source, "in.bmp", "-type Palette -compress RLE");
  const struct {
    const char *arguments;
    int width, height;
    // These take source by reference from the test, while the table in the test above is handed it
    // as an argument.
    std::function<uint32_t(int, int)> pixel;
  } cases[] = {
      {"mirror", 7, 5, [&](int x, int y) { return source.at(6 - x, y); }},
      {"flip", 7, 5, [&](int x, int y) { return source.at(x, 4 - y); }},
      {"trim", 4, 3, [&](int x, int y) { return source.at(2 + x, 1 + y); }},
      {"resize", 14, 10, [&](int x, int y) { return source.at(x / 2, y / 2); }},
  };
  // Again matched to cases by index; --rle is added to each of them below.
  const char *options[] = {"", "", "2 1 6 4", "--times 2"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto &c = cases[i];
    SCOPED_TRACE(c.arguments);
    std::string errors;
    ASSERT_EQ(tool(std::string(c.arguments) + " " + shellQuoted(file("in.bmp")) + " " + shellQuoted(file("out.bmp")) +
                       " " + options[i] + " --rle",
                   &errors),
              0)
        << errors;
    // The pixels would match in an uncompressed file too, so the compression is checked by itself.
    // EXPECT lets the pixel comparison run even when this fails.
    EXPECT_EQ(identify("out.bmp", "%C"), "RLE");
    expectSamePicture(readPicture("out.bmp"), expectedPicture(c.width, c.height, c.pixel));
  }
}

TEST_F(OpsCommandsTest, ResizeToABoxKeepsTheProportionsOnlyWhenAsked) {
  writePicture(numbered(7, 5), "in.bmp", "-type TrueColor");
  const struct {
    const char *options;
    // With --keep-aspect the tighter side decides. For 7x5 in 10x10 that is the width: 5 * 10 / 7
    // = 7.14 gives 10x7. In 20x6 it is the height: 7 * 6 / 5 = 8.4 gives 8x6.
    int width, height;
  } cases[] = {{"--to 10x10", 10, 10}, {"--to 10x10 --keep-aspect", 10, 7}, {"--to 20x6 --keep-aspect", 8, 6}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.options);
    ASSERT_EQ(tool("resize " + shellQuoted(file("in.bmp")) + " " + shellQuoted(file("out.bmp")) + " " + c.options), 0);
    EXPECT_EQ(identify("out.bmp", "%w %h"), std::to_string(c.width) + " " + std::to_string(c.height));
  }
}

TEST_F(OpsCommandsTest, ShrinkingBelowOnePixelLeavesTheImageAsItIs) {
  // One column and two rows divided by 3 would both come to zero; the tool must still succeed and
  // write the picture unchanged.
  const Picture tiny = numbered(1, 2);
  writePicture(tiny, "in.bmp", "-type TrueColor");
  ASSERT_EQ(tool("resize " + shellQuoted(file("in.bmp")) + " " + shellQuoted(file("out.bmp")) + " --shrink 3"), 0);
  expectSamePicture(readPicture("out.bmp"), tiny);
}

TEST_F(OpsCommandsTest, DitherWritesOnlyPaletteColours) {
  // A smooth gradient whose channels stay within a byte: at most 47 * 5 = 235 red, 31 * 7 = 217
  // green and 78 * 3 = 234 blue.
  Picture photo{48, 32, {}};
  for (int y = 0; y < photo.height; ++y)
    for (int x = 0; x < photo.width; ++x)
      photo.pixels.push_back(static_cast<uint32_t>(x * 5) << 16 | static_cast<uint32_t>(y * 7) << 8 | ((x + y) * 3));
  writePicture(photo, "photo.bmp", "-type TrueColor");
  const std::set<uint32_t> vga = {0x000000, 0xFFFFFF, 0xAA0000, 0x00AA00, 0xAAAA00, 0x0000AA, 0xAA00AA, 0x00AAAA,
                                  0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xC0C0C0};
  // Differs from vga in the six darker colours, which use 0x80 where vga has 0xAA. A mix-up of the
  // two palettes shows as soon as one of those is used.
  const std::set<uint32_t> alt = {0x000000, 0xFFFFFF, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                                  0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xC0C0C0};
  const std::set<uint32_t> mono = {0x000000, 0xFFFFFF};
  const struct {
    const char *options;
    const char *output;
    const std::set<uint32_t> *palette;
    // Bits per pixel as ImageMagick reports them; null leaves the depth unchecked, as for the GIF
    // file.
    const char *depth;
  } cases[] = {
      {"--vga16", "vga.bmp", &vga, "4"},
      {"--alt16 --no-shadow", "alt.bmp", &alt, "4"},
      {"--mono", "mono.bmp", &mono, "1"},
      {"--vga16", "vga.gif", &vga, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.options << " to " << c.output);
    std::string errors;
    ASSERT_EQ(
        tool("dither " + shellQuoted(file("photo.bmp")) + " " + shellQuoted(file(c.output)) + " " + c.options, &errors),
        0)
        << errors;
    if (c.depth) {
      EXPECT_EQ(identify(c.output, "%z"), c.depth);
    }
    const Picture out = readPicture(c.output);
    ASSERT_EQ(out.pixels.size(), photo.pixels.size());
    std::set<uint32_t> used(out.pixels.begin(), out.pixels.end());
    for (uint32_t colour : used) EXPECT_TRUE(c.palette->count(colour)) << std::hex << colour;
    // Black and white belong to each palette, so a picture in one colour would pass the loop
    // above. A 16-colour result must therefore use at least three colours, and a mono one both of
    // its two.
    EXPECT_GE(used.size(), c.palette->size() > 2 ? 3u : 2u);
  }
}

TEST_F(OpsCommandsTest, ShadowAdjustmentDarkensDimAreasUnlessTurnedOff) {
  writePicture(Picture{16, 16, std::vector<uint32_t>(256, 0x14283C)}, "dim.bmp", "-type TrueColor");
  // Counts the white pixels left by a mono dither. It checks with EXPECT because ASSERT needs a
  // function returning void, and this one returns the count.
  auto whitePixels = [&](const std::string &options) {
    EXPECT_EQ(
        tool("dither " + shellQuoted(file("dim.bmp")) + " " + shellQuoted(file("out.bmp")) + " --mono " + options), 0);
    const Picture out = readPicture("out.bmp");
    int white = 0;
    for (uint32_t v : out.pixels) white += v == 0xFFFFFF;
    return white;
  };
  // Brightness 520 of 4335 without the adjustment, 180 with it.
  EXPECT_LT(whitePixels(""), whitePixels("--no-shadow"));
}

TEST_F(OpsCommandsTest, BadArgumentsAndImpossibleSelections) {
  writePicture(numbered(7, 5), "in.bmp", "-type TrueColor");
  const std::string io = shellQuoted(file("in.bmp")) + " " + shellQuoted(file("out.bmp"));
  const struct {
    std::string arguments;
    // 2 is for arguments the command does not accept, 1 for a well-formed request that cannot be
    // carried out. A selection with its left edge past its right, 5 1 2 4, counts as the first.
    // One wholly beside the seven columns, from 7 to 9 or from -5 to -1, counts as the second.
    int exitCode;
    const char *message;
  } cases[] = {
      {"resize " + io, 2, "usage: glimra-tool resize"},
      {"resize " + io + " --times 4", 2, "usage: glimra-tool resize"},
      {"resize " + io + " --times 2 --shrink 2", 2, "usage: glimra-tool resize"},
      {"resize " + io + " --times 2 --keep-aspect", 2, "usage: glimra-tool resize"},
      {"resize " + io + " --to 0x5", 2, "usage: glimra-tool resize"},
      {"dither " + io, 2, "usage: glimra-tool dither"},
      {"dither " + io + " --vga16 --mono", 2, "usage: glimra-tool dither"},
      {"mirror " + shellQuoted(file("in.bmp")), 2, "usage: glimra-tool mirror"},
      {"flip " + io + " extra", 2, "usage: glimra-tool flip"},
      {"trim " + io + " 1 2 3", 2, "usage: glimra-tool trim"},
      {"trim " + io + " 1 2 3 x", 2, "usage: glimra-tool trim"},
      {"trim " + io + " 5 1 2 4", 2, "usage: glimra-tool trim"},
      {"trim " + io + " 7 0 9 3", 1, "Clip Range Out of Bounds"},
      {"trim " + io + " -5 0 -1 3", 1, "Clip Range Out of Bounds"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.arguments);
    // A file left by an earlier run would make the check below fail wrongly. Nothing to remove is
    // fine, so the result is ignored.
    std::remove(file("out.bmp").c_str());
    std::string errors;
    EXPECT_EQ(tool(c.arguments, &errors), c.exitCode);
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    // access answers nonzero when the file is absent: a refused command must leave no output
    // behind.
    EXPECT_NE(access(file("out.bmp").c_str(), F_OK), 0);
  }
  std::string errors;
  // An input that cannot be opened gives 1, not 2, since the command line itself is in order.
  EXPECT_EQ(tool("mirror " + shellQuoted(file("missing.bmp")) + " " + shellQuoted(file("out.bmp")), &errors), 1);
  EXPECT_NE(access(file("out.bmp").c_str(), F_OK), 0);
}

}  // namespace
