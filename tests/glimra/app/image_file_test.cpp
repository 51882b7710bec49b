// BMP, core-header, run-length encoded and headerless files: read as Pillow
// and ImageMagick decode them, with the header completed as the viewer
// keeps it.
#include <gtest/gtest.h>

#include <cstring>

#include "glimra/app/current_image.h"
#include "glimra/app/image_file.h"
#include "glimra/app/image_release.h"
#include "glimra/app/open_image.h"
#include "glimra/app/support/opened_image_fixture.h"
#include "glimra/app/support/viewer_images.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/dib_model.h"
#include "glimra/image/support/decoded_image.h"
#include "glimra/image/support/image_files.h"
#include "glimra/ops/device_bitmap.h"
#include "glimra/platform/headless/headless.h"

using namespace imagetest;

namespace {

// Red, green, blue from the first pixel on is also the order of the .rgb files that the decoded
// images are compared with.
Bytes flatten(const std::vector<Rgb> &pixels) {
  Bytes out;
  for (const Rgb &p : pixels) out.insert(out.end(), {p.red, p.green, p.blue});
  return out;
}

// Lowest byte first, as BMP headers store numbers. It overwrites in place, so the four bytes must
// already exist.
void put32(Bytes &bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void put16(Bytes &bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// A BMP file: 40-byte header, the colours given, rows as given.
Bytes bmpFile(int width, int height, int bits, uint32_t compression, const std::vector<RGBQUAD> &colours,
              const Bytes &pixels) {
  // The colours follow at 54 and the pixels after them, so two colours put the pixels at 54 + 8 =
  // 62. Rows must come already padded to four bytes. A negative height keeps its bit pattern
  // through the cast, which is how a test asks for top-down rows.
  Bytes file(14 + 40);
  file[0] = 'B';
  file[1] = 'M';
  put32(file, 10, static_cast<uint32_t>(54 + 4 * colours.size()));
  put32(file, 14, 40);
  put32(file, 18, static_cast<uint32_t>(width));
  put32(file, 22, static_cast<uint32_t>(height));
  put16(file, 26, 1);
  put16(file, 28, static_cast<uint16_t>(bits));
  put32(file, 30, compression);
  put32(file, 34, static_cast<uint32_t>(pixels.size()));
  put32(file, 46, static_cast<uint32_t>(colours.size()));
  for (const RGBQUAD &c : colours) file.insert(file.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed, 0});
  file.insert(file.end(), pixels.begin(), pixels.end());
  // The total size is written last, when the colours and pixels have been added.
  put32(file, 2, static_cast<uint32_t>(file.size()));
  return file;
}

class BmpReaderTest : public OpenedImageTest {
 protected:
  // Each call writes a file of its own name, so a test can open several in turn. openImage takes
  // the path from the viewer state, so setFileName must come first.
  bool open(const Bytes &file) {
    const std::string path = dir_.file("file" + std::to_string(files_++) + ".bmp");
    writeFile(path, file);
    setFileName(path.c_str());
    return openImage(nullptr);
  }

  // The current image's colours, run-length data decoded by the platform.
  static Bytes currentColours() {
    // Plain rows are read straight from the DIB. Run-length data goes through imageBitmap, which
    // must therefore exist, and comes back as a 24-bit DIB that is freed here.
    if (headerOf(viewer.imageDib).biCompression == BI_RGB) return flatten(rgbPixels(viewer.imageDib));
    HGLOBAL plain = bitmapToDib(viewer.imageBitmap, BI_RGB, 24, viewer.imagePalette);
    EXPECT_NE(plain, nullptr);
    // An ASSERT can't be used in a function that returns a value, so the failure is recorded above
    // and an empty result returned.
    if (!plain) return {};
    const Bytes colours = flatten(rgbPixels(plain));
    GlobalFree(plain);
    return colours;
  }

  TempFolder dir_;
  int files_ = 0;
};

TEST_F(BmpReaderTest, OtherProgramsBmpsReadAsTheyDecodeThem) {
  if (generatedFixtures().empty()) GTEST_SKIP() << "Pillow and ImageMagick are needed";
  for (const Fixture &fixture : generatedFixtures()) {
    if (fixture.kind != "bmp") continue;
    SCOPED_TRACE(fixture.name);
    setFileName(fixturePath(fixture.name).c_str());
    ASSERT_TRUE(openImage(nullptr));
    ASSERT_NE(viewer.imageDib, nullptr);
    const BITMAPINFOHEADER header = headerOf(viewer.imageDib);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, fixture.width);
    EXPECT_EQ(header.biHeight, fixture.height);
    EXPECT_TRUE(currentColours() == readFileBytes(fixturePath(fixture.name + ".rgb")));
    // The image is let go before the next one opens, so that each fixture starts with none loaded.
    releaseImage();
  }
  EXPECT_TRUE(warningsShown().empty());
}

TEST_F(BmpReaderTest, CoreHeaderIsWidenedWithItsColoursInOrder) {
  Bytes file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The 12-byte header has 16-bit fields: width 3, height 2, one plane, 8 bits per pixel.
  const Bytes core = {12, 0, 0, 0, 3, 0, 2, 0, 1, 0, 8, 0};
  file.insert(file.end(), core.begin(), core.end());
  // Core colours are three bytes, blue, green, red, with no fourth. Entry 1 is stored as 1, 7, 254
  // and must be read as red 254, green 7, blue 1.
  for (int i = 0; i < 256; ++i) file.insert(file.end(), {static_cast<uint8_t>(i), 7, static_cast<uint8_t>(255 - i)});
  put32(file, 10, static_cast<uint32_t>(file.size()));
  // The bottom row is stored first and each row is padded to four bytes, so 9, 8, 7 comes out as
  // the second row.
  file.insert(file.end(), {9, 8, 7, 0, 1, 2, 3, 0});
  ASSERT_TRUE(open(file));
  const BITMAPINFOHEADER header = headerOf(viewer.imageDib);
  EXPECT_EQ(header.biSize, 40u);
  EXPECT_EQ(header.biWidth, 3);
  EXPECT_EQ(header.biHeight, 2);
  EXPECT_EQ(header.biClrUsed, 256u);
  EXPECT_EQ(header.biClrImportant, 256u);
  const IndexedImage image = indexedPixels(viewer.imageDib);
  EXPECT_EQ(image.colours[1], (Rgb{254, 7, 1}));
  EXPECT_EQ(image.indices, (std::vector<uint8_t>{1, 2, 3, 9, 8, 7}));
}

TEST_F(BmpReaderTest, HeaderlessFileTakesThePixelsAfterTheColours) {
  const std::vector<RGBQUAD> colours = {{0, 0, 255, 0}, {0, 255, 0, 0}};
  Bytes file = bmpFile(2, 2, 8, BI_RGB, colours, {1, 0, 0, 0, 0, 1, 0, 0});
  // Without the 14-byte file header nothing states where the pixels start, so the offset has to
  // come from the header and colours: 40 + 2 * 4 = 48.
  file.erase(file.begin(), file.begin() + 14);
  ASSERT_TRUE(open(file));
  EXPECT_EQ(indexedPixels(viewer.imageDib).indices, (std::vector<uint8_t>{0, 1, 1, 0}));
  EXPECT_EQ(viewer.fileDataOffset, 48u);
}

TEST_F(BmpReaderTest, ImageSizeZeroIsComputed) {
  Bytes file = bmpFile(5, 3, 4, BI_RGB, {{0, 0, 0, 0}, {255, 255, 255, 0}}, Bytes(12, 0x10));
  // Five pixels of 4 bits are 20 bits, padded to 4 bytes a row, and three rows make 12. Both the
  // image and the kept header must get the computed size.
  put32(file, 34, 0);
  ASSERT_TRUE(open(file));
  EXPECT_EQ(headerOf(viewer.imageDib).biSizeImage, 12u);
  EXPECT_EQ(headerOf(viewer.imageHeader).biSizeImage, 12u);
}

TEST_F(BmpReaderTest, TrueColourImageGetsTheCubePaletteAndKeepsItsHeader) {
  ASSERT_TRUE(open(bmpFile(2, 1, 24, BI_RGB, {}, {1, 2, 3, 4, 5, 6, 0, 0})));
  EXPECT_FALSE(viewer.paletteIndexed);
  EXPECT_EQ(headerOf(viewer.imageHeader).biClrUsed, 0u);
  // With no buffer given, GetPaletteEntries returns the number of entries in the palette.
  EXPECT_EQ(GetPaletteEntries(viewer.imagePalette, 0, 0, nullptr), 256u);
  EXPECT_EQ(rgbPixels(viewer.imageDib), (std::vector<Rgb>{{3, 2, 1}, {6, 5, 4}}));
}

TEST_F(BmpReaderTest, ThirtyTwoBitRowsAreReadAsTwentyFourBits) {
  // Blue, green, red and an unused byte per pixel; two rows of two.
  const Bytes rows = {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99, 10, 11, 12, 99};
  // With the option off the image must still be in memory, unlike a plain 8-bit one, because the
  // rows in the file are not the 24-bit rows the header now describes.
  for (bool inMemory : {true, false}) {
    SCOPED_TRACE(inMemory ? "Memory Image on" : "Memory Image off");
    viewer.optMemoryImage = inMemory;
    ASSERT_TRUE(open(bmpFile(2, 2, 32, BI_RGB, {}, rows)));
    EXPECT_TRUE(warningsShown().empty());
    EXPECT_EQ(headerOf(viewer.imageDib).biBitCount, 24);
    EXPECT_EQ(headerOf(viewer.imageHeader).biBitCount, 24);
    EXPECT_FALSE(viewer.paletteIndexed);
    EXPECT_EQ(rgbPixels(viewer.imageDib), (std::vector<Rgb>{{9, 8, 7}, {12, 11, 10}, {3, 2, 1}, {6, 5, 4}}));
    releaseImage();
  }
  // The option is part of the shared viewer state, so the test leaves it on.
  viewer.optMemoryImage = true;
}

TEST_F(BmpReaderTest, CutRunLengthDataSaysSoAndKeepsWhatItHolds) {
  const std::vector<RGBQUAD> two = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  struct Case {
    const char *name;
    int bits;
    uint32_t compression;
    Bytes data;
    bool cut;
    Bytes colours;  // bottom row first
  };
  // Colour 1 is white and 0 black. In RLE8, 3, 1 is three white pixels, 0, 0 ends the row and 0, 1
  // the image. In RLE4 a run alternates the two halves of its byte, so 3, 0x10 gives white, black,
  // white. The absolute run announces 200 pixels but has four bytes: three fill the row and the
  // rest is dropped. Pixels that the data doesn't reach are expected black.
  const Case cases[] = {
      {"RLE8 whole", 8, BI_RLE8, {3, 1, 0, 0, 3, 0, 0, 1}, false, {255, 255, 255, 0, 0, 0}},
      {"RLE8 without its end", 8, BI_RLE8, {3, 1, 0, 0, 3, 0}, true, {255, 255, 255, 0, 0, 0}},
      {"RLE8 cut after a row", 8, BI_RLE8, {3, 1, 0, 0}, true, {255, 255, 255, 0, 0, 0}},
      {"RLE8 absolute run past its row and the data", 8, BI_RLE8, {0, 200, 1, 0, 1, 0}, true, {255, 0, 255, 0, 0, 0}},
      {"RLE4 whole", 4, BI_RLE4, {3, 0x10, 0, 0, 3, 0x01, 0, 1}, false, {255, 0, 255, 0, 255, 0}},
      {"RLE4 cut in the second row", 4, BI_RLE4, {3, 0x10, 0, 0, 3}, true, {255, 0, 255, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The list of warnings grows over the cases, so only those added since this count belong to
    // the case.
    const size_t before = warningsShown().size();
    ASSERT_TRUE(open(bmpFile(3, 2, c.bits, c.compression, two, c.data)));
    const std::vector<std::string> all = warningsShown();
    const std::vector<std::string> shown(all.begin() + static_cast<long>(before), all.end());
    EXPECT_EQ(shown, c.cut ? std::vector<std::string>{"Premature EOF Found"} : std::vector<std::string>{});
    ASSERT_NE(viewer.imageBitmap, nullptr) << "what the data holds is shown";
    Bytes expected;
    // The table lists the bottom row first while the decoded colours start at the top, so row 1 is
    // taken before row 0. Each grey level is repeated for red, green and blue.
    for (int y = 1; y >= 0; --y) {  // top row first, grey level per pixel
      for (int x = 0; x < 3; ++x) expected.insert(expected.end(), 3, c.colours[static_cast<size_t>(3 * y + x)]);
    }
    EXPECT_EQ(currentColours(), expected);
    releaseImage();
  }
}

TEST_F(BmpReaderTest, PalettedHeaderHoldsIndicesWhileTheImageKeepsColours) {
  const std::vector<RGBQUAD> colours = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}};
  ASSERT_TRUE(open(bmpFile(1, 1, 8, BI_RGB, colours, {2, 0, 0, 0})));
  EXPECT_TRUE(viewer.paletteIndexed);
  const auto *header = static_cast<const uint8_t *>(GlobalLock(viewer.imageHeader));
  uint16_t words[3];
  // In the kept header the 40 bytes are followed by 16-bit palette indices, not colours. The image
  // keeps its colours, so its one pixel, index 2, still reads as red 90, green 80, blue 70.
  std::memcpy(words, header + 40, sizeof words);
  GlobalUnlock(viewer.imageHeader);
  EXPECT_EQ(words[0], 0);
  EXPECT_EQ(words[1], 1);
  EXPECT_EQ(words[2], 2);
  EXPECT_EQ(rgbPixels(viewer.imageDib), (std::vector<Rgb>{{90, 80, 70}}));
}

TEST_F(BmpReaderTest, RunLengthImageIsLoadedEvenWithoutMemoryImage) {
  viewer.optMemoryImage = false;
  // Two rows of 4: a run of 4 of colour 1, end of line; 2 of 0 and 2 of 1.
  const Bytes rle = {4, 1, 0, 0, 2, 0, 2, 1, 0, 1};
  ASSERT_TRUE(open(bmpFile(4, 2, 8, BI_RLE8, {{0, 0, 0, 0}, {255, 255, 255, 0}}, rle)));
  ASSERT_NE(viewer.imageDib, nullptr);
  // The data stays run-length encoded in memory, and no bitmap is made from it while the option is
  // off.
  EXPECT_EQ(headerOf(viewer.imageDib).biCompression, BI_RLE8);
  EXPECT_EQ(viewer.imageBitmap, nullptr);
  viewer.optMemoryImage = true;
}

TEST_F(BmpReaderTest, PlainImageWithoutMemoryImageKeepsOnlyItsHeader) {
  viewer.optMemoryImage = false;
  ASSERT_TRUE(open(bmpFile(4, 1, 8, BI_RGB, {{0, 0, 0, 0}}, {0, 0, 0, 0})));
  EXPECT_EQ(viewer.imageDib, nullptr);
  EXPECT_TRUE(viewer.imageLoaded);
  // The pixels stay in the file, so the offset to read them from is kept: 54 + 4 for the one
  // colour = 58.
  EXPECT_EQ(viewer.fileDataOffset, 58u);
}

TEST_F(BmpReaderTest, UnusableHeadersAreRefusedWithTheirWarning) {
  const std::vector<RGBQUAD> two = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  // Most cases fail the header check. The 16-bit ones pass it and fail only when the palette is
  // made, hence their other warning. The oversized case needs 180000 bytes a row, times 60000
  // rows, about 10.8 billion bytes, more than a 32-bit size can hold.
  struct Case {
    const char *name;
    Bytes file;
    const char *warning;
  } cases[] = {
      {"width 0", bmpFile(0, 2, 8, BI_RGB, two, Bytes(8, 0)), "Unable to read image description"},
      {"top-down rows", bmpFile(4, -2, 8, BI_RGB, two, Bytes(8, 0)), "Unable to read image description"},
      {"header size 64",
       [&] {
         Bytes f = bmpFile(4, 2, 8, BI_RGB, two, Bytes(8, 0));
         // bmpFile always writes a header size of 40, so the field at byte 14 is changed
         // afterwards.
         put32(f, 14, 64);
         return f;
       }(),
       "Unable to read image description"},
      {"more colours than 1 bit holds", bmpFile(8, 1, 1, BI_RGB, {two[0], two[1], two[0]}, Bytes(4, 0)),
       "Unable to read image description"},
      {"RLE4 at 8 bits", bmpFile(4, 2, 8, BI_RLE4, two, Bytes(8, 0)), "Unable to read image description"},
      {"rows beyond the size limit", bmpFile(60000, 60000, 24, BI_RGB, {}, Bytes(8, 0)),
       "Unable to read image description"},
      {"two planes",
       [&] {
         Bytes f = bmpFile(4, 2, 8, BI_RGB, two, Bytes(8, 0));
         put16(f, 26, 2);
         return f;
       }(),
       "Unable to read image description"},
      {"cut in the header", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0},
       "Unable to read image description"},
      {"2 bits per pixel, which no BMP has", bmpFile(8, 2, 2, BI_RGB, {two[0], two[1], two[0], two[1]}, Bytes(8, 0)),
       "Unable to read image description"},
      {"16 bits per pixel", bmpFile(4, 2, 16, BI_RGB, {}, Bytes(16, 0)), "CreatePalette() Failed"},
      {"16 bits with a colour table", bmpFile(4, 2, 16, BI_RGB, two, Bytes(16, 0)), "CreatePalette() Failed"},
  };
  // Warnings add up over the cases. Comparing with the earlier count shows that each refused file
  // gives exactly one.
  size_t shown = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(open(c.file));
    const std::vector<std::string> warnings = warningsShown();
    ASSERT_EQ(warnings.size(), shown + 1);
    EXPECT_EQ(warnings.back(), c.warning);
    shown = warnings.size();
    EXPECT_FALSE(viewer.imageLoaded);
  }
}

TEST_F(BmpReaderTest, MissingFileNamesItselfInTheWarning) {
  setFileName(dir_.file("absent.bmp").c_str());
  EXPECT_FALSE(openImage(nullptr));
  EXPECT_EQ(warningsShown(), std::vector<std::string>{"Can't open file '" + dir_.file("absent.bmp") + "'"});
}

TEST_F(BmpReaderTest, ShortPixelDataLeavesTheRestZero) {
  // Only the first four of eight pixel bytes are in the file. Since the bottom row is stored
  // first, the ones fill the lower row, and the missing upper row reads as zeros.
  Bytes file = bmpFile(4, 2, 8, BI_RGB, {{0, 0, 0, 0}, {1, 1, 1, 0}}, {1, 1, 1, 1});
  ASSERT_TRUE(open(file));
  EXPECT_EQ(indexedPixels(viewer.imageDib).indices, (std::vector<uint8_t>{0, 0, 0, 0, 1, 1, 1, 1}));
}

}  // namespace
