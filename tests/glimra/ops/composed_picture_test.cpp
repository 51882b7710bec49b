/*
 * Checks how a composed GIF canvas becomes a DIB: flattened to 24 bits over a backdrop, redrawn in
 * part, or indexed to 8 bits when its colours fit a table. One further test flattens the
 * transparent colour of a picture that is already indexed. The canvas belongs to TestCanvas, while
 * the DIBs handed back are freed by the tests.
 */
#include "glimra/ops/composed_picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_dib.h"

namespace {

constexpr uint32_t kGrey = kCheckerGrey, kWhite = kCheckerWhite;

// A canvas of the given 0xAARRGGBB pixels, top row first.
struct TestCanvas {
  TestCanvas(int width, int height, const std::vector<uint32_t> &pixels) {
    startComposition(c, width, height);
    std::copy(pixels.begin(), pixels.end(), c.canvas);
  }
  ~TestCanvas() { endComposition(c); }
  GifComposition c{};
};

constexpr uint32_t opaque(uint32_t rgb) { return 0xFF000000u | rgb; }

TEST(ComposedPictureTest, TransparentPixelsLieOnTheCheckerboardOfEightPixelSquares) {
  // 17 x 9 is one pixel more than two squares across and one row more than a square down, so the
  // board's colour changes show in both directions.
  std::vector<uint32_t> pixels(17 * 9, kGifTransparentPixel);
  pixels[1] = opaque(0x123456);
  TestCanvas t(17, 9, pixels);
  HGLOBAL dib = flattenCanvas(t.c, kCheckerboard);
  ASSERT_NE(dib, nullptr);
  const std::vector<uint32_t> flat = testDibPixels(dib);
  EXPECT_EQ(testDibHeader(dib).biBitCount, 24);
  EXPECT_EQ(flat[0], kGrey);
  EXPECT_EQ(flat[1], 0x123456u);
  EXPECT_EQ(flat[7], kGrey);
  EXPECT_EQ(flat[8], kWhite);
  EXPECT_EQ(flat[16], kGrey);
  EXPECT_EQ(flat[8 * 17], kWhite) << "row 8 starts with a white square";
  EXPECT_EQ(flat[8 * 17 + 8], kGrey);
  GlobalFree(dib);
}

TEST(ComposedPictureTest, AreaRedrawLeavesTheRestOfThePicture) {
  TestCanvas t(3, 2, std::vector<uint32_t>(6, opaque(0x0000FF)));
  HGLOBAL dib = flattenCanvas(t.c, {false, 0xFFFFFF});
  ASSERT_NE(dib, nullptr);
  // The whole canvas turns transparent, so a pixel redrawn outside the area would show green
  // instead of its old blue.
  std::fill(t.c.canvas, t.c.canvas + 6, kGifTransparentPixel);
  // The area runs past the 3 x 2 picture and has to be clipped: only the last two pixels of the
  // second row change.
  flattenCanvasArea(dib, t.c, {1, 1, 5, 7}, {false, 0x00FF00});
  EXPECT_EQ(testDibPixels(dib), (std::vector<uint32_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x00FF00, 0x00FF00}));
  GlobalFree(dib);
}

TEST(ComposedPictureTest, CanvasOfFewColoursBecomesEightBitsWithItsTransparentEntry) {
  TestCanvas t(3, 1, {opaque(0x102030), kGifTransparentPixel, opaque(0x102030)});
  // -2 is neither a table index nor the -1 expected for an opaque canvas, so a value that was
  // never written would be noticed.
  int transparentIndex = -2;
  HGLOBAL dib = indexCanvas(t.c, &transparentIndex);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(testDibHeader(dib).biBitCount, 8);
  EXPECT_EQ(transparentIndex, 1);
  EXPECT_EQ(testDibPixels(dib), (std::vector<uint32_t>{0, 1, 0}));
  const std::vector<RGBQUAD> colours = testDibColours(dib);
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0].rgbRed, 0x10);
  EXPECT_EQ(colours[0].rgbBlue, 0x30);
  GlobalFree(dib);

  TestCanvas opaqueOnly(1, 1, {opaque(0)});
  dib = indexCanvas(opaqueOnly.c, &transparentIndex);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(transparentIndex, -1);
  GlobalFree(dib);
}

TEST(ComposedPictureTest, CanvasNeedingMoreThan256EntriesIsNotIndexed) {
  // Transparency takes a table entry of its own: 255 colours with it fill the 256 exactly, while
  // 256 colours with it would need 257.
  struct Case {
    int colours;
    bool transparent;
    bool indexed;
  } cases[] = {{256, false, true}, {255, true, true}, {256, true, false}, {300, false, false}};
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << k.colours << (k.transparent ? " and transparent" : ""));
    std::vector<uint32_t> pixels;
    // The factor keeps the colours distinct, and the largest, 299 * 4099 = 1225601, still fits in
    // 24 bits.
    for (int i = 0; i < k.colours; ++i) pixels.push_back(opaque(static_cast<uint32_t>(i) * 4099));
    if (k.transparent) pixels.push_back(kGifTransparentPixel);
    TestCanvas t(static_cast<int>(pixels.size()), 1, pixels);
    int transparentIndex = -2;
    HGLOBAL dib = indexCanvas(t.c, &transparentIndex);
    EXPECT_EQ(dib != nullptr, k.indexed);
    if (dib) GlobalFree(dib);
  }
}

TEST(ComposedPictureTest, TransparentColourOfAnIndexedPictureLiesOnTheBackdrop) {
  const std::vector<RGBQUAD> colours = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
  // Index 9 is beyond the three colours given and is expected to come out black.
  HGLOBAL dib = makeTestDib(5, 1, 4, colours, {0, 1, 2, 1, 9});
  HGLOBAL flat = flattenTransparentColour(dib, 1, {false, 0xABCDEF});
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(testDibPixels(flat), (std::vector<uint32_t>{0xFF0000, 0xABCDEF, 0x0000FF, 0xABCDEF, 0}));
  GlobalFree(flat);
  // A 24-bit picture has no indices, so there is no transparent entry to replace and null is
  // expected.
  HGLOBAL trueColour = makeTestDib(1, 1, 24, {}, {0});
  EXPECT_EQ(flattenTransparentColour(trueColour, 0, kCheckerboard), nullptr);
  GlobalFree(trueColour);
  GlobalFree(dib);
}

}  // namespace
