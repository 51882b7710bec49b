// The viewer's picture of a GIF, decoded from hand-built bytes: colour
// depths, extensions, image rectangles, interlace, LZW corner cases and
// damaged data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glimra/image/support/decoded_image.h"
#include "glimra/image/support/gif_bytes.h"
#include "glimra/image/support/gif_picture_block.h"
#include "glimra/image/support/image_blocks_fixture.h"
#include "glimra/image/support/reference_lzw.h"
#include "glimra/platform/headless/headless.h"
#include "glimra/platform/platform.h"

using namespace imagetest;

namespace {

class GifDecoderTest : public ImageBlocksTest {
 protected:
  // Decodes the bytes; null when no picture could be had. status_ tells
  // how the image data ended.
  HGLOBAL load(const Bytes &file) { return keep(decodeGifBytes(file, &status_)); }

  // For tests that expect a picture. A null block is recorded as a failure and gives an empty
  // image, so the caller's comparison fails instead of reading through null.
  IndexedImage decode(const Bytes &file) {
    HGLOBAL block = load(file);
    EXPECT_NE(block, nullptr);
    return block ? indexedPixels(block) : IndexedImage{};
  }

  // Each load passes this same field, so a test must look at it before it decodes another file.
  GifStatus status_ = GifStatus::kDone;
};

// Gives pixels that are valid indices below modulo and do not repeat from row to row in an obvious
// way. With modulo 4 it starts 0, 3, 2, 1, 0, 0: steps of 7, with one more added after every fifth
// pixel.
std::vector<uint8_t> ramp(int count, int modulo) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < count; ++i) pixels.push_back(static_cast<uint8_t>((i * 7 + i / 5) % modulo));
  return pixels;
}

// The screen as the decoder should leave it: background, the image's pixels
// placed at its rectangle.
std::vector<uint8_t> placed(int screenWidth, int screenHeight, int background, const ImageSpec &image,
                            const std::vector<uint8_t> &pixels) {
  // Nothing is clipped here, so the rectangle must lie within the screen. On a 30 wide screen an
  // image at 10, 5 starts at index 5 * 30 + 10 = 160. Tests with images that reach past an edge
  // build their own expectation.
  std::vector<uint8_t> screen(static_cast<size_t>(screenWidth) * screenHeight, static_cast<uint8_t>(background));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      screen[static_cast<size_t>(image.top + y) * screenWidth + image.left + x] =
          pixels[static_cast<size_t>(y) * image.width + x];
    }
  }
  return screen;
}

TEST_F(GifDecoderTest, ColourBitsGiveTheBitCountAndColoursUsed) {
  struct Case {
    int colourBits;
    int bitCount;
  } cases[] = {{1, 1}, {2, 4}, {3, 4}, {4, 4}, {5, 8}, {8, 8}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.colourBits);
    const int colours = 1 << c.colourBits;
    const std::vector<uint8_t> pixels = ramp(6 * 4, colours);
    // LZW codes need a minimum size of 2 even for a two-colour image, hence the exception for one
    // colour bit.
    HGLOBAL block = load(simpleGif({6, 4, c.colourBits}, {0, 0, 6, 4}, c.colourBits < 2 ? 2 : c.colourBits, pixels));
    ASSERT_NE(block, nullptr);
    const BITMAPINFOHEADER header = headerOf(block);
    EXPECT_EQ(header.biBitCount, c.bitCount);
    EXPECT_EQ(header.biClrUsed, static_cast<DWORD>(colours));
    EXPECT_EQ(header.biClrImportant, 0u);
    const IndexedImage image = indexedPixels(block);
    EXPECT_EQ(image.indices, pixels);
    ASSERT_EQ(image.colours.size(), static_cast<size_t>(colours));
    // The blue byte wraps: for 256 colours the last entry is 255, 0 and 3 * 255 = 765, which is
    // stored as 253.
    EXPECT_EQ(image.colours[colours - 1], (Rgb{static_cast<uint8_t>(colours - 1), static_cast<uint8_t>(256 - colours),
                                               static_cast<uint8_t>(3 * (colours - 1))}));
  }
}

TEST_F(GifDecoderTest, LocalColourTableReplacesTheGlobalOne) {
  ImageSpec image{0, 0, 4, 2};
  // The local table has 8 colours and the global one only 2, so a bit count of 4 already shows
  // which one was taken.
  image.localColourBits = 3;
  const std::vector<uint8_t> pixels = ramp(8, 8);
  const Bytes file =
      concat({gifScreen({4, 2, 1}), gifDescriptor(image), gifRaster(3, rootRaster(3, pixels)), Bytes{0x3B}});
  HGLOBAL block = load(file);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(headerOf(block).biBitCount, 4);
  const IndexedImage decoded = indexedPixels(block);
  EXPECT_EQ(decoded.indices, pixels);
  ASSERT_EQ(decoded.colours.size(), 8u);
  // Local tables are built differently from global ones, where entry 5 would be 5, 250, 15.
  EXPECT_EQ(decoded.colours[5], (Rgb{250, 5, 7}));
}

TEST_F(GifDecoderTest, ExtensionsBeforeTheImageAreSkipped) {
  const std::vector<uint8_t> pixels = ramp(5 * 3, 4);
  const Bytes raster = gifRaster(2, rootRaster(2, pixels));
  const Bytes plain = concat({gifScreen({5, 3, 2}), gifDescriptor({0, 0, 5, 3}), raster, Bytes{0x3B}});
  // Names index 2 as transparent. The pixels are compared as plain indices, so this must not alter
  // them.
  const Bytes control = {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x02, 0x00};
  // A sub-block holds at most 255 bytes, so 300 of them force the skipping to follow more than one
  // sub-block.
  const Bytes comment = concat({Bytes{0x21, 0xFE}, subBlocks(Bytes(300, 'c'))});
  // The terminator comes where the first sub-block's length would be, so there is no data at all
  // to skip.
  const Bytes emptyFirst = {0x21, 0x01, 0x00};
  const Bytes application =
      concat({Bytes{0x21, 0xFF, 0x0B}, Bytes{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'},
              Bytes{0x03, 0x01, 0x00, 0x00, 0x00}});
  const IndexedImage reference = decode(plain);
  const Bytes extended = concat({gifScreen({5, 3, 2}), application, comment, emptyFirst, control,
                                 gifDescriptor({0, 0, 5, 3}), raster, Bytes{0x3B}});
  const IndexedImage decoded = decode(extended);
  EXPECT_EQ(decoded.indices, pixels);
  EXPECT_EQ(decoded.indices, reference.indices);
  EXPECT_EQ(decoded.colours, reference.colours);
}

// Each file is refused before a picture exists, which is different from a damaged raster: that
// still gives a picture with the pixels that came.
TEST_F(GifDecoderTest, FilesWithoutAnImageAreRefused) {
  struct Case {
    const char *name;
    Bytes file;
  } cases[] = {
      {"only the trailer", concat({gifScreen({4, 4, 2}), Bytes{0x3B}})},
      {"no colour table",
       concat({gifScreen({4, 4, 0}), gifDescriptor({0, 0, 4, 4}), gifRaster(2, rootRaster(2, ramp(16, 4)))})},
      {"screen of width 0", simpleGif({0, 4, 2}, {0, 0, 0, 4}, 2, {})},
      {"screen beyond the size limit", simpleGif({65535, 65535, 8}, {0, 0, 1, 1}, 8, {0})},
      {"cut in the screen descriptor", Bytes{'G', 'I', 'F', '8', '9', 'a', 4, 0}},
      {"cut in an extension", concat({gifScreen({4, 4, 2}), Bytes{0x21, 0xFE, 0x10, 'a'}})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Uses load directly, since decode would count the null block as a failure.
    EXPECT_EQ(load(c.file), nullptr);
  }
}

TEST_F(GifDecoderTest, ImageSmallerThanTheScreenIsSurroundedByTheBackground) {
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "plain");
    ImageSpec image{10, 5, 12, 9};
    image.interlaced = interlaced;
    const std::vector<uint8_t> rows = ramp(12 * 9, 16);
    // Interlaced files hold the rows in pass order.
    std::vector<uint8_t> fileOrder;
    // Screen row of each row in the file: 0 and 8 from the first pass, 4 from the second, 2 and 6
    // from the third, then the odd rows.
    const int order[] = {0, 8, 4, 2, 6, 1, 3, 5, 7};
    for (int k = 0; k < 9; ++k) {
      const int row = interlaced ? order[k] : k;
      fileOrder.insert(fileOrder.end(), rows.begin() + row * 12, rows.begin() + row * 12 + 12);
    }
    const IndexedImage decoded = decode(simpleGif({30, 20, 4, 3}, image, 4, fileOrder));
    // Both variants must give the same picture, since only the order of the rows in the file
    // differs.
    EXPECT_EQ(decoded.indices, placed(30, 20, 3, image, rows));
  }
}

TEST_F(GifDecoderTest, ScreenWideImageIsWrittenFromColumnZero) {
  const std::vector<uint8_t> pixels = ramp(8 * 3, 4);
  // The descriptor says column 6, but the image is as wide as the screen, so the expected picture
  // has it at column 0 with no pixel cut off. The top, 1, is kept.
  const IndexedImage decoded = decode(simpleGif({8, 5, 2, 1}, {6, 1, 8, 3}, 2, pixels));
  EXPECT_EQ(decoded.indices, placed(8, 5, 1, {0, 1, 8, 3}, pixels));
}

TEST_F(GifDecoderTest, ImageReachingPastTheScreenIsCut) {
  struct Case {
    // In turn: past the right edge, past the bottom edge, wholly to the right of the screen, and
    // wholly below it. The last two must leave nothing but background.
    ImageSpec image;
  } cases[] = {{{5, 2, 6, 3}}, {{1, 3, 4, 4}}, {{9, 0, 3, 2}}, {{0, 7, 8, 2}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.image.left << "," << c.image.top);
    std::vector<uint8_t> pixels = ramp(c.image.width * c.image.height, 4);
    const IndexedImage decoded = decode(simpleGif({8, 5, 2, 2}, c.image, 2, pixels));
    std::vector<uint8_t> expected(8 * 5, 2);
    for (int y = 0; y < c.image.height; ++y) {
      for (int x = 0; x < c.image.width; ++x) {
        // Repeats the clipping one pixel at a time. What is cut still takes up its place in the
        // raster, so the index into pixels goes by the image's own width.
        if (c.image.left + x < 8 && c.image.top + y < 5) {
          expected[(c.image.top + y) * 8 + c.image.left + x] = pixels[y * c.image.width + x];
        }
      }
    }
    EXPECT_EQ(decoded.indices, expected);
  }
}

TEST_F(GifDecoderTest, InterlacedRowsArriveInPassOrder) {
  struct Case {
    int height;
    // The screen row where each file row lands. Height 3 has no row 4, so its second pass is empty
    // and the order is 0, 2, 1; height 1 has only the first pass.
    std::vector<int> order;
  } cases[] = {{10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}}, {3, {0, 2, 1}}, {1, {0}}, {5, {0, 4, 2, 1, 3}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.height);
    std::vector<uint8_t> fileOrder;
    // Each file row is filled with its own number, so one pixel of a decoded row tells where it
    // came from. The largest, 9, fits in 4 bits.
    for (int k = 0; k < c.height; ++k) fileOrder.insert(fileOrder.end(), 3, static_cast<uint8_t>(k));
    ImageSpec image{0, 0, 3, c.height};
    image.interlaced = true;
    const IndexedImage decoded = decode(simpleGif({3, c.height, 4}, image, 4, fileOrder));
    ASSERT_EQ(decoded.indices.size(), static_cast<size_t>(3 * c.height));
    for (int k = 0; k < c.height; ++k) EXPECT_EQ(decoded.indices[c.order[k] * 3], k) << "file row " << k;
  }
}

TEST_F(GifDecoderTest, CodeEqualToTheNextFreeCodeRepeatsThePreviousString) {
  CodeWriter codes(2);
  codes.clear();
  codes.code(1);
  // With a minimum size of 2 the codes 4 and 5 are clear and end, so this is code 6. The decoder
  // has not finished that entry when it arrives and must build it from the previous string and
  // that string's first pixel.
  codes.code(codes.nextFree());  // "1" + "1"
  codes.code(2);
  codes.code(codes.nextFree());  // "2" + "2"
  codes.end();
  const Bytes file =
      concat({gifScreen({6, 1, 2}), gifDescriptor({0, 0, 6, 1}), gifRaster(2, codes.packed()), Bytes{0x3B}});
  // Codes 1, 6, 2, 8 give 1, then 1 1, then 2, then 2 2. Code 7 was defined in between as 1 1 2.
  EXPECT_EQ(decode(file).indices, (std::vector<uint8_t>{1, 1, 1, 2, 2, 2}));
}

TEST_F(GifDecoderTest, TwelveBitCodesKeepBeingRead) {
  const std::vector<uint8_t> pixels = ramp(150 * 60, 256);
  const Bytes raster = rootRaster(8, pixels);
  CodeWriter probe(8);
  probe.clear();
  // Each code after the first defines an entry, and only 3838 are free from 258 to 4095. After
  // 4000 codes the table is full, so a width of 12 shows that it stops growing there.
  for (int i = 0; i < 4000; ++i) probe.code(0);
  ASSERT_EQ(probe.width(), 12);
  EXPECT_EQ(decode(simpleGif({150, 60, 8}, {0, 0, 150, 60}, 8, pixels)).indices, pixels);
}

TEST_F(GifDecoderTest, CodesAfterAFullTableLeaveTheTableAlone) {
  // Fill the table with strings of 0s, keep sending codes at 12 bits, then
  // a clear code and a fresh string.
  CodeWriter codes(2);
  codes.clear();
  std::vector<uint8_t> expected;
  codes.code(0);
  expected.push_back(0);
  // The first code defines nothing and the next one defines 6, so the table is full after 4091
  // codes.
  while (codes.nextFree() < 4096) {
    codes.code(0);
    expected.push_back(0);
  }
  // These three codes would each add an entry if there were room. The old entries must keep their
  // meaning, and the codes must stay 12 bits wide.
  codes.code(3);
  codes.code(6);  // defined while filling: "0 0"
  codes.code(3);
  expected.insert(expected.end(), {3, 0, 0, 3});
  // The clear code itself is still written at 12 bits; the codes after it are 3 bits wide again.
  codes.clear();
  codes.code(2);
  // This is code 6 once more. It must now stand for 2 2, so a decoder that kept the old entry
  // would give 0 0.
  codes.code(codes.nextFree());
  expected.insert(expected.end(), {2, 2, 2});
  codes.end();
  const int width = static_cast<int>(expected.size());
  const Bytes file =
      concat({gifScreen({width, 1, 2}), gifDescriptor({0, 0, width, 1}), gifRaster(2, codes.packed()), Bytes{0x3B}});
  EXPECT_EQ(decode(file).indices, expected);
}

// Rows of width pixels in the order a file holds them.
std::vector<uint8_t> inFileOrder(const std::vector<uint8_t> &rows, int width, bool interlaced) {
  const int height = static_cast<int>(rows.size()) / width;
  std::vector<uint8_t> out;
  // First row and row step of each interlace pass. A plain image is treated as one pass over the
  // rows from the top. The pixel count must be a multiple of the width.
  const int first[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass) {
    for (int y = interlaced ? first[pass] : 0; y < height; y += interlaced ? step[pass] : 1) {
      out.insert(out.end(), rows.begin() + y * width, rows.begin() + (y + 1) * width);
    }
  }
  return out;
}

TEST_F(GifDecoderTest, LongStringsAcrossRowsDecodeWhereverTheImageLies) {
  // Runs longer than a row and rows repeated with a shift give strings that
  // start in one row and end in the next.
  const int width = 37, height = 23;
  std::vector<uint8_t> rows;
  // Values change about every 45 pixels, which is longer than a row of 37, and every 97th pixel is
  // one higher to break the runs. Pixel 97 is (97 + 1) / 45 = 2, so 2 * 70 + 1 = 141.
  for (int i = 0; i < width * height; ++i)
    rows.push_back(static_cast<uint8_t>((i + i / 50) / 45 % 3 * 70 + (i % 97 == 0)));
  struct Case {
    ScreenSpec screen;
    ImageSpec image;
  } cases[] = {
      {{width, height, 8, 9}, {0, 0, width, height}},
      {{width, height + 9, 8, 9}, {0, 4, width, height}},
      {{width + 8, height + 9, 8, 9}, {6, 4, width, height}},
      {{width, height + 9, 4, 9}, {0, 4, width, height}},
  };
  for (const Case &c : cases) {
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.screen.width << "x" << c.screen.height << "x" << c.screen.colourBits
                                      << " at " << c.image.left << "," << c.image.top
                                      << (interlaced ? " interlaced" : ""));
      ImageSpec image = c.image;
      image.interlaced = interlaced;
      std::vector<uint8_t> pixels = rows;
      if (c.screen.colourBits < 8) {
        // The raster keeps its 8-bit codes, but a value of 16 or more does not fit a 4-bit picture
        // and would stop the decode. 141 becomes 13.
        for (uint8_t &p : pixels) p %= 16;
      }
      const Bytes file = concat({gifScreen(c.screen), gifDescriptor(image),
                                 referenceRaster(8, inFileOrder(pixels, width, interlaced)), Bytes{0x3B}});
      EXPECT_EQ(decode(file).indices, placed(c.screen.width, c.screen.height, 9, c.image, pixels));
    }
  }
}

TEST_F(GifDecoderTest, NewestAndOlderCodesOfAFullTableDecodeAtEightBits) {
  // Roots j % 200 fill the table with pairs; code 4095, the newest, is
  // "37 38", code 300 is "42 43". 3844 pixels make a 62x62 image.
  CodeWriter codes(8);
  codes.clear();
  std::vector<uint8_t> pixels;
  // Code j defines entry 257 + j, so 3839 codes are sent before the table is full. With the five
  // pixels of the three codes that follow, that makes 3844.
  for (int j = 0; codes.nextFree() < 4096 || j == 0; ++j) {
    codes.code(j % 200);
    pixels.push_back(static_cast<uint8_t>(j % 200));
  }
  // The table is full from here on, so these codes only look entries up: two pixels each from 4095
  // and 300, and one from root 5.
  codes.code(4095);
  codes.code(300);
  codes.code(5);
  codes.end();
  pixels.insert(pixels.end(), {37, 38, 42, 43, 5});
  ASSERT_EQ(pixels.size(), 62u * 62u);
  const struct {
    ScreenSpec screen;
    ImageSpec image;
  } cases[] = {{{62, 62, 8}, {0, 0, 62, 62}}, {{62, 66, 8}, {0, 3, 62, 62}}, {{63, 64, 8}, {1, 2, 62, 62}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.image.left << "," << c.image.top);
    const Bytes file = concat({gifScreen(c.screen), gifDescriptor(c.image), gifRaster(8, codes.packed()), Bytes{0x3B}});
    EXPECT_EQ(decode(file).indices, placed(c.screen.width, c.screen.height, 0, c.image, pixels));
  }
}

// What a stream that breaks off leaves: the pixels before, zero after, and
// no background filled below the image.
struct Broken {
  const char *name;
  // Each code is written as its value and its width in bits, so a case can hold codes that a
  // proper encoder would not send. In the first case 2 and 3 define entries 6 and 7; the next free
  // code is then 8, which takes 4 bits, and 9 is out of reach.
  std::vector<Code> codes;
  int minCodeSize;
  std::vector<uint8_t> kept;
};

TEST_F(GifDecoderTest, MalformedCodesStopTheImageKeepingWhatCame) {
  const Broken cases[] = {
      {"code above the next free code", {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {9, 4}, {1, 4}}, 2, {1, 2, 3}},
      {"first code after a clear is not a root", {{4, 3}, {1, 3}, {4, 3}, {6, 3}, {5, 3}}, 2, {1}},
      {"pixel wider than the bit count", {{32, 6}, {3, 6}, {17, 6}, {33, 6}}, 5, {3}},
      {"minimum code size above 11", {{4096, 13}, {1, 13}}, 12, {}},
  };
  for (const Broken &c : cases) {
    SCOPED_TRACE(c.name);
    // 8 colours: a 4-bit image, so pixel values from 16 up are too wide.
    const Bytes file = concat({gifScreen({4, 3, 3, 5}), gifDescriptor({0, 0, 4, 1}),
                               gifRaster(c.minCodeSize, packCodes(c.codes)), Bytes{0x3B}});
    const IndexedImage decoded = decode(file);
    // The screen names 5 as its background, so zeros show that the fill below the image was left
    // out.
    std::vector<uint8_t> expected(12, 0);
    std::copy(c.kept.begin(), c.kept.end(), expected.begin());
    EXPECT_EQ(decoded.indices, expected);
    // The four faults share one status. The value 17 is a valid root code for a minimum size of 5
    // and is refused only because it does not fit the 4-bit picture.
    EXPECT_EQ(status_, GifStatus::kBadCode);
  }
}

TEST_F(GifDecoderTest, ZeroLengthSubBlockEndsTheData) {
  CodeWriter codes(2);
  codes.clear();
  // No end code is written. The eight pixels fill the 4 x 2 image, so only the way the data ends
  // differs from a whole file.
  for (int i = 0; i < 8; ++i) codes.code(i % 4);
  const Bytes file =
      concat({gifScreen({4, 4, 2, 1}), gifDescriptor({0, 0, 4, 2}), gifRaster(2, codes.packed()), Bytes{0x3B}});
  const IndexedImage decoded = decode(file);
  // The picture is complete but the two rows below stay 0 and do not take background 1: that fill
  // needs a proper end.
  const std::vector<uint8_t> expected = {0, 1, 2, 3, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(decoded.indices, expected);
  EXPECT_EQ(status_, GifStatus::kDataEnded);
}

TEST_F(GifDecoderTest, FileCutInTheRasterDataKeepsTheDecodedRowsAndSaysSo) {
  for (int colourBits : {4, 8}) {
    SCOPED_TRACE(colourBits);
    const std::vector<uint8_t> pixels = ramp(16 * 12, 1 << colourBits);
    const Bytes whole = simpleGif({16, 14, colourBits, 2}, {0, 0, 16, 12}, colourBits, pixels);
    // The raster starts after 13 bytes of signature and screen descriptor, the colour table at 3
    // bytes a colour, and a 10-byte image descriptor. For 16 colours that is 13 + 48 + 10 = 71.
    // The file is then cut halfway through what follows.
    const size_t rasterAt = 13 + 3 * (static_cast<size_t>(1) << colourBits) + 10;
    const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(rasterAt + (whole.size() - rasterAt) / 2));
    const IndexedImage decoded = decode(cut);
    ASSERT_EQ(decoded.indices.size(), 16u * 14);
    int decodedRows = 0;
    // Counts the leading rows that match and stops at the first one that is incomplete.
    while (decodedRows < 12 && std::equal(pixels.begin() + decodedRows * 16, pixels.begin() + decodedRows * 16 + 16,
                                          decoded.indices.begin() + decodedRows * 16)) {
      ++decodedRows;
    }
    // The bounds are loose because the row where the cut falls depends on the code widths.
    EXPECT_GT(decodedRows, 2);
    EXPECT_LT(decodedRows, 12);
    // The two rows below the image stay zero instead of taking the background.
    EXPECT_EQ(std::vector<uint8_t>(decoded.indices.end() - 32, decoded.indices.end()), std::vector<uint8_t>(32, 0));
    EXPECT_EQ(status_, GifStatus::kFileEnded);
  }
}

TEST_F(GifDecoderTest, RowsBelowTheImageTakeTheBackgroundAfterTheEndCode) {
  const std::vector<uint8_t> pixels = ramp(4 * 2, 4);
  const IndexedImage decoded = decode(simpleGif({4, 5, 2, 3}, {0, 1, 4, 2}, 2, pixels));
  // The end code was reached, so row 0 and rows 3 and 4 take background 3.
  EXPECT_EQ(decoded.indices, placed(4, 5, 3, {0, 1, 4, 2}, pixels));
}

TEST_F(GifDecoderTest, PixelsPastTheImageAreDropped) {
  std::vector<uint8_t> pixels = ramp(4 * 2, 4);
  std::vector<uint8_t> tooMany = pixels;
  // Three more rows of pixels, while the screen has one free row below the image. If they were not
  // dropped, they would show there in place of the background.
  tooMany.insert(tooMany.end(), 12, 3);
  const IndexedImage decoded = decode(simpleGif({4, 4, 2, 1}, {0, 1, 4, 2}, 2, tooMany));
  EXPECT_EQ(decoded.indices, placed(4, 4, 1, {0, 1, 4, 2}, pixels));
}

}  // namespace
