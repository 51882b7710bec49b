#include "glimra/ops/resample.h"
#include "glimra/app/viewer_work.h"

#include "glimra/app/image_release.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/dib_model.h"
#include "glimra/ops/dither_palettes.h"
#include "glimra/platform/headless/headless.h"
#include "support/test_dib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Every pixel of a test picture distinct (modulo what the depth holds).
std::vector<uint32_t> distinctPixels(int32_t width, int32_t height, int bitCount) {
  std::vector<uint32_t> pixels;
  for (int32_t i = 0; i < width * height; ++i)
    pixels.push_back(bitCount == 24 ? rgb(static_cast<BYTE>(i), static_cast<BYTE>(3 * i), 7) : i % (1u << bitCount));
  return pixels;
}

// Source columns (or rows) 0 ... x - 1 fill x q + floor(x r / n) output
// columns, q and r being the quotient and remainder of newCount by n; the
// output column o therefore repeats the last x whose start is at most o.
int32_t sourceIndexOf(int32_t o, int32_t n, int32_t newCount) {
  const int32_t q = newCount / n, r = newCount % n;
  int32_t x = 0;
  while (x + 1 < n && (x + 1) * q + (x + 1) * r / n <= o) ++x;
  return x;
}

std::vector<RGBQUAD> coloursFor(int bitCount) {
  return bitCount == 24 ? std::vector<RGBQUAD>{} : greyColours(1 << bitCount);
}

TEST(ResampleDibTest, EnlargingThreeByTwoToSevenByFiveRepeatsByTheAccumulators) {
  // Top row 0 1 2, bottom row 3 4 5; the bottom row is source row 0 in memory.
  HGLOBAL dib = makeTestDib(3, 2, 8, greyColours(256), {0, 1, 2, 3, 4, 5});
  HGLOBAL big = resampleDib(dib, 7, 5, nullptr, 0, nullptr, viewer.optShadowDither, viewerWork());
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(testDibPixels(big), (std::vector<uint32_t>{
                                    0, 0, 1, 1, 2, 2, 2,  //
                                    0, 0, 1, 1, 2, 2, 2,  //
                                    0, 0, 1, 1, 2, 2, 2,  //
                                    3, 3, 4, 4, 5, 5, 5,  //
                                    3, 3, 4, 4, 5, 5, 5,
                                }));
  GlobalFree(big);
  GlobalFree(dib);
}

TEST(ResampleDibTest, ShrinkingFiveRowsToTwoKeepsMemoryRowsTwoAndFour) {
  // Top-first rows 0..4 are memory rows 4..0.
  HGLOBAL dib = makeTestDib(1, 5, 8, greyColours(256), {40, 30, 20, 10, 0});
  HGLOBAL small = resampleDib(dib, 1, 2, nullptr, 0, nullptr, viewer.optShadowDither, viewerWork());
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(testDibPixels(small), (std::vector<uint32_t>{40, 20}));
  GlobalFree(small);
  GlobalFree(dib);
}

TEST(ResampleDibTest, EveryDepthKeepsItsBitCountColoursAndZeroPadding) {
  const struct {
    int32_t width, height, newWidth, newHeight;
  } sizes[] = {{5, 3, 10, 6}, {5, 3, 15, 9}, {6, 4, 3, 2}, {7, 5, 2, 1}, {4, 4, 9, 7}};
  for (int bitCount : {1, 4, 8, 24}) {
    for (const auto &s : sizes) {
      SCOPED_TRACE(testing::Message() << bitCount << " bits, " << s.width << "x" << s.height << " to " << s.newWidth
                                      << "x" << s.newHeight);
      const std::vector<uint32_t> pixels = distinctPixels(s.width, s.height, bitCount);
      HGLOBAL dib = makeTestDib(s.width, s.height, bitCount, coloursFor(bitCount), pixels);
      HGLOBAL out =
          resampleDib(dib, s.newWidth, s.newHeight, nullptr, 0, nullptr, viewer.optShadowDither, viewerWork());
      ASSERT_NE(out, nullptr);
      const BITMAPINFOHEADER info = testDibHeader(out);
      EXPECT_EQ(info.biBitCount, bitCount);
      EXPECT_EQ(info.biWidth, s.newWidth);
      EXPECT_EQ(info.biHeight, s.newHeight);
      EXPECT_EQ(testDibColours(out).size(), coloursFor(bitCount).size());
      // Output pixel (x, y) repeats the source pixel that the closed form
      // of the accumulators assigns to it; rebuilding that picture pixel by
      // pixel gives the same bytes, zero padding included.
      std::vector<uint32_t> expected;
      for (int32_t y = 0; y < s.newHeight; ++y) {
        const int32_t memoryRow = s.newHeight - 1 - y;
        const int32_t sourceRow = s.height - 1 - sourceIndexOf(memoryRow, s.height, s.newHeight);
        for (int32_t x = 0; x < s.newWidth; ++x)
          expected.push_back(pixels[sourceRow * s.width + sourceIndexOf(x, s.width, s.newWidth)]);
      }
      EXPECT_EQ(testDibPixels(out), expected);
      HGLOBAL rebuilt = makeTestDib(s.newWidth, s.newHeight, bitCount, coloursFor(bitCount), expected);
      EXPECT_EQ(testDibBytes(out), testDibBytes(rebuilt));
      GlobalFree(rebuilt);
      GlobalFree(out);
      GlobalFree(dib);
    }
  }
}

TEST(ResampleDibTest, DoublingRepeatsEachPixelAndRowTwice) {
  for (int bitCount : {1, 4, 8, 24}) {
    SCOPED_TRACE(testing::Message() << bitCount << " bits");
    const std::vector<uint32_t> pixels = distinctPixels(5, 3, bitCount);
    HGLOBAL dib = makeTestDib(5, 3, bitCount, coloursFor(bitCount), pixels);
    HGLOBAL out = resampleDib(dib, 10, 6, nullptr, 0, nullptr, viewer.optShadowDither, viewerWork());
    ASSERT_NE(out, nullptr);
    const std::vector<uint32_t> got = testDibPixels(out);
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(got[y * 10 + x], pixels[(y / 2) * 5 + x / 2]) << x << "," << y;
    GlobalFree(out);
    GlobalFree(dib);
  }
}

TEST(ResampleDibTest, DitheringGivesThePaletteAndItsBitCount) {
  const struct {
    const char *name;
    const RGBQUAD *palette;
    int count;
    int bitCount;
  } cases[] = {
      {"VGA", vgaDitherPalette, 16, 4},
      {"alternative", altDitherPalette, 16, 4},
      {"monochrome", monoDitherPalette, 2, 1},
  };
  HGLOBAL dib = makeTestDib(9, 4, 24, {}, distinctPixels(9, 4, 24));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    HGLOBAL out = resampleDib(dib, 9, 4, c.palette, c.count, nullptr, viewer.optShadowDither, viewerWork());
    ASSERT_NE(out, nullptr);
    const BITMAPINFOHEADER info = testDibHeader(out);
    EXPECT_EQ(info.biBitCount, c.bitCount);
    EXPECT_EQ(info.biClrUsed, static_cast<DWORD>(c.count));
    EXPECT_EQ(info.biSizeImage, rowStride(9, c.bitCount) * 4);
    const std::vector<RGBQUAD> colours = testDibColours(out);
    ASSERT_EQ(colours.size(), static_cast<size_t>(c.count));
    EXPECT_EQ(std::memcmp(colours.data(), c.palette, 4 * c.count), 0);
    GlobalFree(out);
  }
  GlobalFree(dib);
}

TEST(ResampleDibTest, SizesBelowOneAndBlocksThatAreNoImageGiveNone) {
  HGLOBAL dib = makeTestDib(4, 4, 8, greyColours(256), distinctPixels(4, 4, 8));
  EXPECT_EQ(resampleDib(dib, 0, 4, nullptr, 0, nullptr, viewer.optShadowDither, viewerWork()), nullptr);
  EXPECT_EQ(resampleDib(dib, 4, 0, vgaDitherPalette, 16, nullptr, viewer.optShadowDither, viewerWork()),
            nullptr);
  EXPECT_EQ(resampleDib(nullptr, 4, 4, nullptr, 0, nullptr, viewer.optShadowDither, viewerWork()), nullptr);
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
  header->biHeight = 4000;
  header->biSizeImage = 0;
  GlobalUnlock(dib);
  EXPECT_EQ(resampleDib(dib, 8, 8, nullptr, 0, nullptr, viewer.optShadowDither, viewerWork()), nullptr);
  GlobalFree(dib);
}

TEST(ResampleDibTest, PixelValuesPastTheColourTableDitherAsBlack) {
  // Five colours, pixels up to 255: every value outside the table is black.
  std::vector<RGBQUAD> colours = {
      {255, 255, 255, 0}, {255, 255, 255, 0}, {255, 255, 255, 0}, {255, 255, 255, 0}, {255, 255, 255, 0}};
  HGLOBAL dib = makeTestDib(4, 1, 8, colours, {200, 201, 250, 255});
  HGLOBAL out = resampleDib(dib, 4, 1, monoDitherPalette, 2, nullptr, viewer.optShadowDither, viewerWork());
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(testDibPixels(out), (std::vector<uint32_t>{0, 0, 0, 0}));
  GlobalFree(out);
  GlobalFree(dib);
}

TEST(ResampleDibTest, AQuitDuringADitherStopsAtTheNextMessagePump) {
  // Messages run after every 81st pixel of a colour dither and every 321st
  // of a monochrome one; a quit found there ends the work at that pixel.
  const struct {
    const char *name;
    const RGBQUAD *palette;
    int count;
    size_t pixelsWritten;
  } cases[] = {{"colour", vgaDitherPalette, 16, 81}, {"monochrome", monoDitherPalette, 2, 321}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    glimra::headless::start();
    resetViewerState();
    HGLOBAL dib = makeTestDib(400, 3, 24, {}, std::vector<uint32_t>(1200, rgb(255, 255, 255)));
    PostQuitMessage(0);
    HGLOBAL out = resampleDib(dib, 400, 3, c.palette, c.count, nullptr, viewer.optShadowDither, viewerWork());
    EXPECT_TRUE(viewer.quitRequested);
    ASSERT_NE(out, nullptr);
    // The bottom row is dithered first; white is entry 1 of both palettes.
    // The row was left unfinished, so its last packed byte may still hold
    // its pixels at the low end: count the white ones.
    const std::vector<uint32_t> pixels = testDibPixels(out);
    EXPECT_EQ(std::count(pixels.begin(), pixels.begin() + 800, 1u), 0);
    EXPECT_EQ(static_cast<size_t>(std::count(pixels.begin() + 800, pixels.end(), 1u)), c.pixelsWritten);
    EXPECT_EQ(pixels[800], 1u);
    GlobalFree(out);
    GlobalFree(dib);
    resetViewerState();
    glimra::headless::stop();
  }
}

}  // namespace
