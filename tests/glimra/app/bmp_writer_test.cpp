// BMP files the viewer writes: their file header, and Pillow and ImageMagick
// reading the same pixels back, run-length encoded ones included.
#include <gtest/gtest.h>

#include "glimra/app/dib_palette.h"
#include "glimra/app/image_file.h"
#include "glimra/app/image_saving.h"
#include "glimra/app/support/viewer_images.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/viewer_work.h"
#include "glimra/image/support/decoded_image.h"
#include "glimra/image/support/image_blocks_fixture.h"
#include "glimra/image/support/image_files.h"
#include "glimra/image/support/packed_dib.h"
#include "glimra/ops/device_bitmap.h"
#include "glimra/platform/headless/headless.h"

using namespace imagetest;

namespace {

// Built byte by byte, so the host's own byte order does not matter. The top byte is widened first
// because shifting it by 24 as an int could reach the sign bit.
uint32_t little32(const Bytes &bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// Three bytes per pixel without row padding, so one vector comparison covers the whole picture.
Bytes flatten(const std::vector<Rgb> &pixels) {
  Bytes out;
  for (const Rgb &p : pixels) out.insert(out.end(), {p.red, p.green, p.blue});
  return out;
}

class BmpWriterTest : public ViewerBlocksTest {};

TEST_F(BmpWriterTest, FileHeaderCountsTheWholeBlock) {
  HGLOBAL dib = keep(makePackedDib(640, 480, 8, distinctColours(256), noise(640, 480, 256, 3)));
  const std::string path = dir_.file("big.bmp");
  ASSERT_TRUE(writeBmp(path.c_str(), dib));
  const Bytes file = readFileBytes(path);
  ASSERT_GE(file.size(), 14u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(little32(file, 2), 14 + GlobalSize(dib));
  EXPECT_EQ(little32(file, 6), 0u);
  // The pixels start after the 14-byte file header, the 40-byte info header and 256 palette
  // entries of 4 bytes: 14 + 40 + 1024 = 1078.
  EXPECT_EQ(little32(file, 10), 1078u);
  EXPECT_EQ(file.size(), 14 + GlobalSize(dib));
}

TEST_F(BmpWriterTest, PillowReadsTheSamePixels) {
  if (!havePillow()) GTEST_SKIP() << "Pillow is needed";
  // 5 and 77 colours do not fill their depth's palette, so the pixel offset must follow the real
  // colour count. At 37 pixels a row needs padding at every depth: 111 bytes become 112 at 24
  // bits, 37 become 40 at 8.
  struct Case {
    int bits;
    int colours;
  } cases[] = {{1, 2}, {4, 16}, {4, 5}, {8, 256}, {8, 77}, {24, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bits);
    HGLOBAL dib;
    if (c.bits == 24) {
      dib = keep(makeTrueColourDib(37, 19, noise(37 * 3, 19, 256, 5)));
    } else {
      dib = keep(makePackedDib(37, 19, c.bits, distinctColours(c.colours), noise(37, 19, c.colours, 6)));
    }
    // Both 4-bit cases share one name; each file is read back before the next case overwrites it.
    const std::string path = dir_.file("out" + std::to_string(c.bits) + ".bmp");
    ASSERT_TRUE(writeBmp(path.c_str(), dib));
    EXPECT_TRUE(pillowRgb(path) == flatten(rgbPixels(dib)));
  }
}

TEST_F(BmpWriterTest, RunLengthFilesMadeThroughTheDeviceBitmapReadBackEverywhere) {
  struct Case {
    int bits;
    DWORD compression;
  } cases[] = {{8, BI_RLE8}, {4, BI_RLE4}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bits);
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 30; ++y) {
      // Blocks 7 wide and 4 high give the encoder runs, and the odd width makes some 4-bit runs
      // start in the middle of a byte. The largest index is 44 / 7 + 29 / 4 = 13, which fits 4
      // bits.
      for (int x = 0; x < 45; ++x) pixels.push_back(static_cast<uint8_t>((x / 7 + y / 4) % 16));
    }
    HGLOBAL source = keep(makePackedDib(45, 30, c.bits, distinctColours(16), pixels));
    HPALETTE palette = createDibPalette(source);
    HBITMAP bitmap = dibToBitmap(source, palette);
    ASSERT_NE(bitmap, nullptr);
    HGLOBAL encoded = keep(bitmapToDib(bitmap, c.compression, c.bits, palette));
    // Both handles go before the check, since a failed ASSERT leaves the test at once.
    DeleteObject(bitmap);
    DeleteObject(palette);
    ASSERT_NE(encoded, nullptr);
    EXPECT_EQ(headerOf(encoded).biCompression, c.compression);
    const std::string path = dir_.file("rle" + std::to_string(c.bits) + ".bmp");
    ASSERT_TRUE(writeBmp(path.c_str(), encoded));
    // Taken from the uncompressed source, so that a mistake in the encoding cannot also slip into
    // the expected pixels.
    const Bytes expected = flatten(rgbPixels(source));
    if (haveImageMagick()) {
      EXPECT_TRUE(magickRgb(path) == expected);
    }
    // The viewer's own reader is checked even without ImageMagick. Its result passes through a
    // bitmap into an uncompressed 24-bit block, so the comparison does not depend on the form
    // loadImage returns.
    HGLOBAL reread = keep(loadImage(path.c_str(), !viewer.optDecodeToScreen, viewerWork()));
    ASSERT_NE(reread, nullptr);
    HBITMAP again = dibToBitmap(reread, nullptr);
    HGLOBAL plain = keep(bitmapToDib(again, BI_RGB, 24, nullptr));
    DeleteObject(again);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(flatten(rgbPixels(plain)) == expected);
  }
}

TEST_F(BmpWriterTest, NothingToWriteOrNowhereToWriteIsReported) {
  EXPECT_FALSE(writeBmp(dir_.file("none.bmp").c_str(), nullptr));
  HGLOBAL dib = keep(makePackedDib(2, 2, 8, distinctColours(2), {0, 1, 1, 0}));
  // The block is a valid one here, which leaves the path as the reason for the failure.
  EXPECT_FALSE(writeBmp(dir_.file("missing/out.bmp").c_str(), dib));
}

}  // namespace
