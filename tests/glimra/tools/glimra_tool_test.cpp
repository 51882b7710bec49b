// glimra-tool as a user runs it: info lines, conversions that Pillow and
// ImageMagick read back, the warnings on stderr and the exit codes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/tool_files.h"
#include "tests/support/shell.h"
#include "tests/support/temp_folder.h"

namespace {

// Drives glimra-tool as a separate process and compares its exit code, messages and output files
// with tables of expected results. The fixture has a Python script make the input pictures once
// per suite; some tests derive further inputs, such as run-length or cut files, with the tool
// itself before using them. Pixels are checked by independent readers, Pillow or ImageMagick, so a
// mistake shared by the tool's own reader and writer would still show. Exit code 1 stands for a
// job that failed and 2 for bad usage. One test bypasses the shell and starts the tool directly to
// measure its memory.
constexpr const char *kPython = "/usr/bin/python3";

struct ToolRun {
  int code;
  std::string out;
  std::string err;
};

// Runs a shell command; its exit code and what it printed.
ToolRun shell(const std::string &command, const std::string &errFile) {
  // The redirection comes last, so in \"cd DIR && tool\" it applies to the tool alone, and
  // arguments may carry their own redirection of standard output. errFile stands in single quotes
  // and must not contain one.
  ShellResult result = runShell(command + " 2>'" + errFile + "'");
  return {result.code, result.out, readFileText(errFile)};
}

// The first line of text, with its line break: info's line for every kind
// of picture (a GIF's frame lines follow it).
std::string firstLine(const std::string &text) { return text.substr(0, text.find('\n') + 1); }

// Holds the folder and the two findings about the host as static members, because each test gets a
// new fixture object. Without the inputs each test is skipped; without ImageMagick just the pixel
// comparison of run-length files is.
class GlimraToolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder("tool-test");
    dir_ = folder_->path.string();
    // True only if the script ran to its end, so a missing Python, a missing Pillow or a failure
    // inside the script all lead to the skip in SetUp.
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

  // Most tests put this path into a command without quotes, so the folder's name has to be free of
  // spaces and shell characters.
  static std::string path(const std::string &name) { return dir_ + "/" + name; }

  // Each run overwrites tool.err; shell() has read it into the ToolRun before the next run starts.
  static ToolRun tool(const std::string &args) { return shell(tool_test::toolPath() + " " + args, dir_ + "/tool.err"); }

  // Pixels as red, green, blue bytes, as Pillow (or ImageMagick) reads them.
  static std::string pillowRgb(const std::string &file) {
    const std::string raw = path("pixels.rgb");
    // Removed first so that a failed read cannot hand back the pixels of an earlier call.
    // magickRgb uses the same file and does the same.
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
    // rgb: writes bare 8-bit triples without a header, the same layout as Pillow's tobytes(), so
    // the two helpers' results can be compared directly.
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
  // rle8.bmp is the one file in the table that the input script does not make, hence ASSERT: its
  // row means nothing if this fails.
  ASSERT_EQ(tool("convert " + path("full.gif") + " " + path("rle8.bmp") + " --rle").code, 0);
  struct Case {
    const char *file;
    // Kind, width x height x bits per pixel, compression, then colours. Colours are counted apart
    // from the depth: eight.gif has 8 of them at 4 bits per pixel.
    const char *line;
  } cases[] = {
      {"eight.gif", "GIF 30x20x4 RGB 8\n"},     {"full.gif", "GIF 64x48x8 RGB 256\n"},
      {"two.gif", "GIF 10x5x4 RGB 4\n"},        {"true.bmp", "BMP 33x7x24 RGB truecolour\n"},
      {"paletted.bmp", "BMP 33x7x8 RGB 256\n"}, {"headerless.dib", "DIB 33x7x8 RGB 256\n"},
      {"rle8.bmp", "BMP 64x48x8 RLE8 256\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    const ToolRun run = tool("info " + path(c.file));
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(firstLine(run.out), c.line);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(GlimraToolTest, FailuresPrintTheViewersWarningAndExitCodes) {
  // The table holds just arguments and expected messages; the cut and overrun files it names are
  // made further down, before the loop runs the cases.
  struct Case {
    const char *name;
    std::string args;
    int code;
    std::string err;
  } cases[] = {
      {"missing file", "info " + path("absent.gif"), 1,
       "glimra-tool: Can't open file '" + path("absent.gif") + "': No such file or directory\n"},
      {"a folder", "info " + dir_, 1, "glimra-tool: Can't open file '" + dir_ + "': Is a directory\n"},
      {"not an image", "info " + path("junk.bin"), 1, "glimra-tool: Unable to read image description\n"},
      {"missing input", "convert " + path("absent.bmp") + " " + path("x.bmp"), 1,
       "glimra-tool: Can't open file '" + path("absent.bmp") + "': No such file or directory\n"},
      {"unwritable output", "convert " + path("eight.gif") + " " + path("no/such/dir.bmp"), 1,
       "glimra-tool: Unable to save the specified file '" + path("no/such/dir.bmp") + "': No such file or directory\n"},
      {"unwritable GIF", "convert " + path("eight.gif") + " " + path("no/such/dir.gif"), 1,
       "glimra-tool: Unable to save GIF File '" + path("no/such/dir.gif") + "': No such file or directory\n"},
      {"output on a device", "convert " + path("eight.gif") + " /dev/full", 1,
       "glimra-tool: Unable to save the specified file '/dev/full': Invalid argument\n"},
      {"selection outside the picture", "trim " + path("eight.gif") + " " + path("t.bmp") + " 40 0 50 5", 1,
       "glimra-tool: Clip Range Out of Bounds\n"},
      {"resize past the largest side", "resize " + path("tall.bmp") + " " + path("r.bmp") + " --times 2", 1,
       "glimra-tool: the resized picture would pass 32767 pixels a side\n"},
      {"dither of a picture taller than that", "dither " + path("tall.bmp") + " " + path("d.bmp") + " --vga16", 0, ""},
      {"cut GIF", "convert " + path("cut.gif") + " " + path("cut.bmp"), 1, "glimra-tool: Premature EOF Found\n"},
      {"cut RLE8", "convert " + path("cut8.rle") + " " + path("cut8.bmp"), 1, "glimra-tool: Premature EOF Found\n"},
      {"cut RLE4", "convert " + path("cut4.rle") + " " + path("cut4.bmp") + " --bpp 24", 1,
       "glimra-tool: Premature EOF Found\n"},
      {"cut plain BMP", "convert " + path("cut-rows.bmp") + " " + path("cut-plain.bmp"), 1,
       "glimra-tool: Premature EOF Found\n"},
      // A read fault, not a write failure: the data ends inside the run.
      {"absolute run past its row and the data",
       "convert " + path("overrun.rle") + " " + path("overrun.bmp") + " --bpp 24", 1,
       "glimra-tool: Premature EOF Found\n"},
      {"a depth no BMP has", "convert " + path("two-bit.bmp") + " " + path("two.bmp"), 1,
       "glimra-tool: Unable to read image description\n"},
      {"its description", "info " + path("two-bit.bmp"), 1, "glimra-tool: Unable to read image description\n"},
  };
  // A plain BMP cut inside its rows, run-length files cut to two thirds,
  // and one whose first code is an absolute run of 200 pixels in a row of 64
  // with the data ending inside it.
  ASSERT_EQ(tool("convert " + path("full.gif") + " " + path("whole8.rle") + " --rle").code, 0);
  // sixteen.gif has 4 bits per pixel, so --rle gives RLE4 here and RLE8 for full.gif above; the
  // two encodings are cut separately.
  ASSERT_EQ(tool("convert " + path("sixteen.gif") + " " + path("whole4.rle") + " --rle").code, 0);
  for (const char *bits : {"8", "4"}) {
    const std::string whole = readFileText(path(std::string("whole") + bits + ".rle"));
    writeFile(path(std::string("cut") + bits + ".rle"), whole.substr(0, whole.size() * 2 / 3));
  }
  ASSERT_EQ(tool("convert " + path("full.gif") + " " + path("whole.bmp")).code, 0);
  const std::string plain = readFileText(path("whole.bmp"));
  // A row of this 64-pixel, 8-bit picture takes 64 bytes, so 100 bytes remove one whole row and 36
  // bytes of the one before it.
  writeFile(path("cut-rows.bmp"), plain.substr(0, plain.size() - 100));
  std::string overrun = readFileText(path("whole8.rle"));
  // The header keeps the offset of the pixel data at byte 10. With 256 colours it is 14 + 40 +
  // 1024 = 1078, which needs two bytes; the casts keep a byte of 0x80 or more from being read as
  // negative.
  const size_t data = static_cast<uint8_t>(overrun[10]) | static_cast<uint8_t>(overrun[11]) << 8;
  // Keeps the headers and the colour table and drops the real codes, so the run added next is the
  // first thing decoded.
  overrun.resize(data);
  // The length is given because the data begins with a zero byte, at which a plain C string would
  // end. 0xc8 is the count of 200, followed by just 4 pixels.
  overrun += std::string("\x00\xc8\x01\x02\x03\x04", 6);
  writeFile(path("overrun.rle"), overrun);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = tool(c.args);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.err, c.err);
  }
  // The cut files failed, yet what was decoded of them was written.
  for (const char *written : {"cut.bmp", "cut8.bmp", "cut4.bmp", "cut-plain.bmp", "overrun.bmp"}) {
    // Checks the signature alone; how many rows were saved is left open.
    EXPECT_EQ(readFileText(path(written)).substr(0, 2), "BM") << written;
  }
}

TEST_F(GlimraToolTest, BadUsageSaysWhatWasWrongAndExitsWithTwo) {
  const std::string in = path("eight.gif");
  const std::string out = path("a.bmp");
  struct Case {
    std::string args;
    // Looked for anywhere in the message, so some rows leave out the program and command prefix.
    std::string reason;
  } cases[] = {
      {"", "glimra-tool: no command given"},
      {"--frobnicate", "glimra-tool: unknown option '--frobnicate'"},
      {"-q info " + in, "glimra-tool: unknown option '-q'"},
      {"frobnicate " + in, "glimra-tool: unknown command 'frobnicate'"},
      {"info", "glimra-tool: info: FILE is missing"},
      {"info " + in + " " + in, "glimra-tool: info: unexpected argument '" + in + "'"},
      {"convert " + in, "glimra-tool: convert: OUT is missing"},
      {"convert " + in + " " + out + " " + path("b.bmp"), "unexpected argument '" + path("b.bmp") + "'"},
      {"convert " + in + " " + out + " --bpp 7", "glimra-tool: convert: --bpp 7: give 1, 4, 8 or 24"},
      {"convert " + in + " " + out + " -b3", "glimra-tool: convert: --bpp 3: give 1, 4, 8 or 24"},
      {"convert " + in + " " + out + " --bpp", "glimra-tool: convert: --bpp needs a value (1|4|8|24)"},
      {"convert " + in + " " + out + " --rle=yes", "glimra-tool: convert: --rle takes no value"},
      {"convert " + in + " " + out + " --help=yes", "glimra-tool: convert: --help takes no value"},
      {"convert " + in + " " + out + " --gif --bmp", "glimra-tool: convert: --gif and --bmp cannot both be given"},
      {"convert " + in + " " + out + " --rle --bpp 1", "--rle writes a BMP of 4 or 8 bits per pixel only"},
      {"convert " + in + " " + out + " --rle --bpp 24", "--rle writes a BMP of 4 or 8 bits per pixel only"},
      {"convert " + in + " " + path("a.gif") + " --rle", "--rle writes a BMP of 4 or 8 bits per pixel only"},
      {"convert " + in + " " + out + " -ri", "--interlace is for a GIF output only"},
      {"convert " + in + " " + out + " --colours 5", "glimra-tool: convert: unknown option '--colours'"},
      {"convert " + in + " " + out + " --b 8", "glimra-tool: convert: ambiguous option '--b'"},
      {"convert " + path("true.bmp") + " " + path("true.gif"), "a GIF holds at most 8 bits per pixel"},
      {"convert " + in + " " + path("a.png"), "name the output .gif, .bmp, .rle or .dib"},
      {"resize " + in + " " + out + " --to 2x", "glimra-tool: resize: --to 2x: give WIDTHxHEIGHT"},
      {"trim " + in + " " + out + " 1 2 3 4.5", "glimra-tool: trim: BOTTOM '4.5' is not a whole number"},
      {"trim " + in + " " + out + " -- 1 2 3", "glimra-tool: trim: BOTTOM is missing"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = tool(c.args);
    // Bad usage has its own code: the missing or unreadable files of the failure test end with 1.
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    // The usage line has to accompany the reason, whether or not a command was recognised.
    EXPECT_NE(run.err.find("usage: glimra-tool"), std::string::npos) << run.err;
  }
}

// Every way of writing an option that getopt_long reads gives the same file.
TEST_F(GlimraToolTest, OptionsInEveryFormGetoptReads) {
  // The copy is named by its full path, so cp does not take it for an option. The cases below use
  // the bare name, which does start with a dash.
  ASSERT_EQ(std::system(("cp " + path("sixteen.gif") + " " + path("-dash.gif")).c_str()), 0);
  struct Case {
    const char *name;
    std::string args;
    // Shows that the options took effect, not just that they were accepted. Trimming to -5 -5 10 4
    // gives 10x4 because the negative edges are clipped to 0; fitting 40x24 into 20x20 with its
    // proportions kept gives 20x12, as 24 * 20 / 40 = 12.
    const char *info;
  } cases[] = {
      {"long options", "convert IN OUT --bpp 8 --rle", "BMP 40x24x8 RLE8 256"},
      {"--name=value", "convert IN OUT --bpp=8 --rle", "BMP 40x24x8 RLE8 256"},
      {"an unambiguous abbreviation", "convert IN OUT --bp=8 --rl", "BMP 40x24x8 RLE8 256"},
      {"short options apart", "convert IN OUT -b 8 -r", "BMP 40x24x8 RLE8 256"},
      {"a value joined to its letter", "convert IN OUT -b8 -r", "BMP 40x24x8 RLE8 256"},
      {"bundled short options", "convert IN OUT -rb8", "BMP 40x24x8 RLE8 256"},
      {"options before the operands", "convert -g -b 8 IN OUT", "GIF 40x24x8 RGB 256"},
      {"an input that starts with a dash after --", "convert -g -- -dash.gif OUT", "GIF 40x24x4 RGB 16"},
      {"negative edges without --", "trim IN OUT -5 -5 10 4", "BMP 10x4x4 RGB 16"},
      {"negative edges after --", "trim -B IN OUT -- -5 -5 10 4", "BMP 10x4x4 RGB 16"},
      {"resize options bundled", "resize IN OUT -kT 20x20", "BMP 20x12x4 RGB 16"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string args = c.args;
    args.replace(args.find("OUT"), 3, "out.bmp");
    // The case with -dash.gif has no IN, and replace() at npos would throw.
    if (args.find("IN") != std::string::npos) args.replace(args.find("IN"), 2, "sixteen.gif");
    // All cases write the same file; without this, one that wrote nothing could pass on the output
    // of the case before.
    std::remove(path("out.bmp").c_str());
    // Runs inside the folder so that the operands can be bare names, which a full path starting
    // with a slash could not test for a leading dash.
    const ToolRun run =
        shell("cd " + tool_test::shellQuoted(dir_) + " && " + tool_test::toolPath() + " " + args, dir_ + "/tool.err");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(firstLine(tool("info " + path("out.bmp")).out), std::string(c.info) + "\n");
  }
}

TEST_F(GlimraToolTest, HelpAndVersionSucceed) {
  struct Case {
    const char *args;
    const char *shown;
  } cases[] = {
      {"--help", "usage: glimra-tool [-h|--help] [-V|--version] COMMAND"},
      {"-h", "usage: glimra-tool [-h|--help] [-V|--version] COMMAND"},
      {"--version", "glimra-tool 0."},
      {"-V", "glimra-tool 0."},
      {"convert --help", "usage: glimra-tool convert IN OUT"},
      {"trim -1 -h", "usage: glimra-tool trim IN OUT"},
      {"info -h", "usage: glimra-tool info FILE"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = tool(c.args);
    EXPECT_EQ(run.code, 0);
    // Position 0 means the output starts with this text; the rest of the version number or help is
    // left open. In \"trim -1 -h\" the -1 counts as an operand, and help is given although other
    // operands are missing.
    EXPECT_EQ(run.out.find(c.shown), 0u) << run.out;
    EXPECT_EQ(run.err, "");
  }
}

// What the tool prints that does not reach its output fails the job.
TEST_F(GlimraToolTest, OutputThatCannotBeWrittenFails) {
  // The first item is already a std::string, and the list needs one type throughout, so the
  // literals are converted by hand.
  for (const std::string &args : {"info " + path("eight.gif"), std::string("--help"), std::string("--version")}) {
    SCOPED_TRACE(args);
    // Opening /dev/full succeeds and writing to it fails, so the tool has to notice the failed
    // write itself. Standard error still goes to its own file.
    const ToolRun run = tool(args + " >/dev/full");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "glimra-tool: standard output: No space left on device\n");
  }
}

TEST_F(GlimraToolTest, ConvertedFilesHoldTheSamePixels) {
  struct Case {
    const char *name;
    std::string in;
    std::string out;
    std::string options;
    // The expected first line of info for the output. Its colour count can differ from the
    // input's: eight.gif has 8 colours, but written as a 4-bit GIF it carries a full table of 16,
    // while as a BMP it keeps 8.
    std::string info;
    bool gif;
  } cases[] = {
      {"GIF to BMP", "full.gif", "full.bmp", "", "BMP 64x48x8 RGB 256", false},
      {"BMP to GIF by the name", "paletted.bmp", "PALETTED.GIF", "", "GIF 33x7x8 RGB 256", true},
      {"GIF forced", "eight.gif", "eight.img", "--gif", "GIF 30x20x4 RGB 16", true},
      {"BMP forced", "eight.gif", "eight-bmp.gif", "--bmp", "BMP 30x20x4 RGB 8", false},
      {"interlaced GIF", "sixteen.gif", "sixteen-i.gif", "--interlace", "GIF 40x24x4 RGB 16", true},
      {"up to 24 bits", "full.gif", "full24.bmp", "--bpp 24", "BMP 64x48x24 RGB truecolour", false},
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
    // Checks the content, not the name: eight-bmp.gif has to hold a BMP, because --bmp overrides
    // the extension.
    EXPECT_EQ(readFileText(path(c.out)).substr(0, c.gif ? 3 : 2), c.gif ? "GIF" : "BM");
    EXPECT_EQ(firstLine(tool("info " + path(c.out)).out), c.info + "\n");
    const bool runLength = c.info.find("RLE") != std::string::npos;
    // Run-length outputs are read back by ImageMagick; without it the checks above still count and
    // just the pixels go uncompared.
    if (runLength && !magick_) continue;
    const std::string expected = pillowRgb(path(c.in));
    // If both readers failed, two empty strings would compare equal below.
    ASSERT_FALSE(expected.empty());
    // Compared inside EXPECT_TRUE so that a mismatch does not print the raw pixels, 9216 bytes for
    // a 64x48 picture.
    EXPECT_TRUE((runLength ? magickRgb(path(c.out)) : pillowRgb(path(c.out))) == expected);
  }
}

// Peak resident memory of one run of glimra-tool, in kB.
long peakKb(const std::vector<std::string> &args) {
  // execv wants writable char pointers, so the arguments are copied here. argv points into these
  // strings, which must not change or move until the call.
  std::vector<std::string> all = {tool_test::toolPath()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (std::string &arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // Starts the tool without a shell, so the memory measured is the tool's own.
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit ends the forked copy without running the test program's
    // exit handlers or flushing its buffers a second time; the parent sees 127 and answers -1.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // The test for a failed fork has to come first, since wait4 with -1 would wait for any child.
  // wait4 also reports the usage of this one child, where a total over children would mix in
  // earlier runs.
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  // Linux gives this value in kilobytes.
  return usage.ru_maxrss;
}

TEST_F(GlimraToolTest, RunLengthPicturesTakeNoMoreMemoryThanTheirPlainRows) {
  // 3000 x 3000 pictures of long runs, stored plain and run-length encoded:
  // decoding the runs holds a few rows at a time, never a decoded copy of the
  // picture beside the device bitmap.
  ASSERT_EQ(tool("convert " + path("stripes8.bmp") + " " + path("stripes8.rle") + " --rle").code, 0);
  ASSERT_EQ(tool("convert " + path("stripes8.bmp") + " " + path("stripes4.bmp") + " --bpp 4").code, 0);
  // Made from stripes4.bmp, so the plain and the run-length file of each depth hold the same
  // picture.
  ASSERT_EQ(tool("convert " + path("stripes4.bmp") + " " + path("stripes4.rle") + " --rle").code, 0);
  for (const char *bits : {"8", "4"}) {
    SCOPED_TRACE(bits);
    const std::string stem = path(std::string("stripes") + bits);
    const long plain = peakKb({"convert", stem + ".bmp", path("wide.bmp"), "--bpp", "24"});
    // Both runs write the same 24-bit output, 3000 * 3000 * 3 = 27,000,000 bytes of pixels, so a
    // difference in the peak comes from reading the input.
    const long runLength = peakKb({"convert", stem + ".rle", path("wide.bmp"), "--bpp", "24"});
    ASSERT_GT(plain, 0);
    // A failed run gives -1, which would pass the comparison below as very little memory.
    ASSERT_GT(runLength, 0);
    EXPECT_LE(runLength, plain);
  }
}

TEST_F(GlimraToolTest, ThirtyTwoBitBmpIsReadAsItsColours) {
  // The whole output is compared, without firstLine, because a BMP has no frame lines after the
  // first.
  EXPECT_EQ(tool("info " + path("rgba.bmp")).out, "BMP 33x7x32 RGB truecolour\n");
  const ToolRun run = tool("convert " + path("rgba.bmp") + " " + path("rgba24.bmp"));
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(tool("info " + path("rgba24.bmp")).out, "BMP 33x7x24 RGB truecolour\n");
  // Pillow's conversion to RGB drops the fourth channel, so the 32-bit source and the 24-bit
  // result can be compared byte for byte.
  EXPECT_EQ(pillowRgb(path("rgba24.bmp")), pillowRgb(path("rgba.bmp")));
}

TEST_F(GlimraToolTest, InterlaceSetsTheDescriptorFlag) {
  ASSERT_EQ(tool("convert " + path("eight.gif") + " " + path("plain.gif")).code, 0);
  ASSERT_EQ(tool("convert " + path("eight.gif") + " " + path("laced.gif") + " --interlace").code, 0);
  // 13 header bytes, a 16-entry table, then the descriptor's flags at 9.
  const size_t flags = 13 + 48 + 9;
  EXPECT_EQ(readFileText(path("plain.gif")).at(flags), 0);
  // 0x40 is the interlace bit. Comparing the whole byte also shows that no other flag is set, such
  // as the one for a local colour table.
  EXPECT_EQ(readFileText(path("laced.gif")).at(flags), 0x40);
}

}  // namespace
