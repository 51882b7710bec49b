/*
 * Checks mirrorDib, which reverses the pixels within each row, and flipDib, which reverses the
 * order of the rows. Both change the block in place, so the tests keep the source pixels or a copy
 * of the bytes to compare with. Hand-worked blocks fix the exact bytes, loops over depths and
 * sizes check the pixel positions and that a second call restores the block, and the last test
 * covers blocks that must be refused.
 */
#include "glimra/ops/flip.h"
#include "glimra/ops/mirror.h"

#include "glimra/image/dib_model.h"
#include "support/test_dib.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint32_t> patternPixels(int32_t width, int32_t height, int bitCount) {
  std::vector<uint32_t> pixels;
  // Mixing in the sizes and the depth gives different pictures for different cases, yet the same
  // one on every run.
  uint32_t seed = 7u * width + 13u * height + bitCount;
  for (int32_t i = 0; i < width * height; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const uint32_t v = seed >> 8;
    // Indices are kept below the number of colours the depth can hold, for instance 0 to 15 at 4
    // bits.
    pixels.push_back(bitCount == 24 ? (v & 0xFFFFFF) : (v % (1u << bitCount)));
  }
  return pixels;
}

std::vector<RGBQUAD> coloursFor(int bitCount) {
  return bitCount == 24 ? std::vector<RGBQUAD>{} : greyColours(1 << bitCount);
}

TEST(MirrorDibTest, FourBitsOddWidthLeavesTheLastNibbleZero) {
  HGLOBAL dib = makeTestDib(5, 1, 4, greyColours(16), {1, 2, 3, 4, 5});
  ASSERT_TRUE(mirrorDib(dib));
  EXPECT_EQ(testDibPixels(dib), (std::vector<uint32_t>{5, 4, 3, 2, 1}));
  // The source bytes are 12 34 50. Reversing all six nibbles would give 05 43 21, with the unused
  // nibble in front, so the result also has to move up by one nibble.
  EXPECT_EQ(testDibBytes(dib), (std::vector<BYTE>{0x54, 0x32, 0x10, 0x00}));
  GlobalFree(dib);
}

TEST(MirrorDibTest, OneBitWidthTenReversesTheBitsAndZeroesThePadding) {
  HGLOBAL dib = makeTestDib(10, 1, 1, greyColours(2), {1, 0, 1, 1, 0, 0, 1, 0, 1, 1});
  // Stray bits after the last pixel must not come back as pixels.
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
  // The second byte holds two pixels in its top bits; this sets the six unused ones below them.
  dibPixels(header)[1] |= 0x3F;
  GlobalUnlock(dib);
  ASSERT_TRUE(mirrorDib(dib));
  // The pixels reversed are 11010011 01, which is D3 followed by 40 once the six unused bits are
  // zero.
  EXPECT_EQ(testDibBytes(dib), (std::vector<BYTE>{0xD3, 0x40, 0x00, 0x00}));
  GlobalFree(dib);
}

TEST(MirrorDibTest, TwentyFourBitsSwapsWholePixelsOnly) {
  HGLOBAL dib = makeTestDib(2, 2, 24, {}, {rgb(3, 2, 1), rgb(6, 5, 4), rgb(9, 8, 7), rgb(12, 11, 10)});
  ASSERT_TRUE(mirrorDib(dib));
  // Memory rows bottom first: blue, green, red per pixel, two padding bytes.
  EXPECT_EQ(testDibBytes(dib), (std::vector<BYTE>{10, 11, 12, 7, 8, 9, 0, 0, 4, 5, 6, 1, 2, 3, 0, 0}));
  GlobalFree(dib);
}

TEST(MirrorDibTest, EveryDepthAndWidthReversesEachRowAndTwiceRestores) {
  for (int bitCount : {1, 4, 8, 24}) {
    // Width 8 fills a byte exactly at 1 bit, 5 and 10 end inside one, and 33 runs one bit past the
    // four-byte row boundary.
    for (int32_t width : {1, 2, 5, 8, 10, 33}) {
      SCOPED_TRACE(testing::Message() << bitCount << " bits, width " << width);
      const int32_t height = 3;
      const std::vector<uint32_t> pixels = patternPixels(width, height, bitCount);
      HGLOBAL dib = makeTestDib(width, height, bitCount, coloursFor(bitCount), pixels);
      const std::vector<BYTE> before = testDibBytes(dib);
      ASSERT_TRUE(mirrorDib(dib));
      const std::vector<uint32_t> mirrored = testDibPixels(dib);
      for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
          ASSERT_EQ(mirrored[y * width + x], pixels[y * width + width - 1 - x]) << x << "," << y;
      ASSERT_TRUE(mirrorDib(dib));
      // Compares bytes instead of pixels, so row padding must come back unchanged too.
      EXPECT_EQ(testDibBytes(dib), before);
      GlobalFree(dib);
    }
  }
}

TEST(FlipDibTest, ThreeRowsExchangeTheOuterRowsAndKeepTheMiddle) {
  HGLOBAL dib = makeTestDib(3, 3, 8, greyColours(256), {1, 2, 3, 4, 5, 6, 7, 8, 9});
  ASSERT_TRUE(flipDib(dib));
  EXPECT_EQ(testDibPixels(dib), (std::vector<uint32_t>{7, 8, 9, 4, 5, 6, 1, 2, 3}));
  GlobalFree(dib);
}

TEST(FlipDibTest, EveryDepthAndHeightReversesTheRowsAndTwiceRestores) {
  for (int bitCount : {1, 4, 8, 24}) {
    // Height 1 has nothing to exchange, and 5 has a middle row that stays in place.
    for (int32_t height : {1, 2, 5, 6}) {
      SCOPED_TRACE(testing::Message() << bitCount << " bits, height " << height);
      // Seven pixels end inside a byte at 1 and 4 bits and need padding at 8 and 24.
      const int32_t width = 7;
      const std::vector<uint32_t> pixels = patternPixels(width, height, bitCount);
      HGLOBAL dib = makeTestDib(width, height, bitCount, coloursFor(bitCount), pixels);
      const std::vector<BYTE> before = testDibBytes(dib);
      ASSERT_TRUE(flipDib(dib));
      const std::vector<uint32_t> flipped = testDibPixels(dib);
      for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
          ASSERT_EQ(flipped[y * width + x], pixels[(height - 1 - y) * width + x]) << x << "," << y;
      ASSERT_TRUE(flipDib(dib));
      EXPECT_EQ(testDibBytes(dib), before);
      GlobalFree(dib);
    }
  }
}

TEST(GeometryTest, BlocksThatAreNoImageAreLeftAlone) {
  HGLOBAL dib = makeTestDib(4, 2, 8, greyColours(256), {1, 2, 3, 4, 5, 6, 7, 8});
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
  header->biBitCount = 16;
  GlobalUnlock(dib);
  // Taken after the depth is changed, so both readings see the same header.
  const std::vector<BYTE> before = testDibBytes(dib);
  EXPECT_FALSE(mirrorDib(dib));
  EXPECT_FALSE(flipDib(dib));
  EXPECT_EQ(testDibBytes(dib), before);
  GlobalFree(dib);

  // A header claiming more rows than the block holds.
  HGLOBAL shortBlock = makeTestDib(4, 2, 8, greyColours(256), {1, 2, 3, 4, 5, 6, 7, 8});
  header = static_cast<BITMAPINFOHEADER *>(GlobalLock(shortBlock));
  // Rows take four bytes, so 200 of them need 800 where the block was made for 8.
  header->biHeight = 200;
  // Zero is allowed for uncompressed pictures, so the header gives no byte count and the height
  // has to be held against the block's real size.
  header->biSizeImage = 0;
  GlobalUnlock(shortBlock);
  EXPECT_FALSE(mirrorDib(shortBlock));
  EXPECT_FALSE(flipDib(shortBlock));
  GlobalFree(shortBlock);
  EXPECT_FALSE(mirrorDib(nullptr));
  EXPECT_FALSE(flipDib(nullptr));
}

}  // namespace
