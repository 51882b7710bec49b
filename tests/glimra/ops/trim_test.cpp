/*
 * Checks cutting a selection out of a bitmap: the pixels and header of the new block, the clamping
 * of the selection, and the message shown when it misses the image. trimDib writes the clamped
 * rectangle back through the pointer it is given and returns a new block, or null when there is
 * nothing to cut. The headless platform records message boxes, so the tests can count them and
 * read their text.
 */
#include "glimra/ops/trim.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/viewer_work.h"

#include "glimra/platform/headless/headless.h"
#include "support/test_dib.h"

#include <gtest/gtest.h>

namespace {

class TrimDibTest : public testing::Test {
 protected:
  void SetUp() override { glimra::headless::start(); }
  void TearDown() override { glimra::headless::stop(); }
};

// Neighbouring pixels in a row differ at each depth used here, so a cut that is off by one column
// shows up. Values wrap at what the depth holds: x = 7, y = 3 is 16, which becomes 0 at 4 bits.
std::vector<uint32_t> numberedPixels(int32_t width, int32_t height, int bitCount) {
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t v = static_cast<uint32_t>(x + 3 * y);
      pixels.push_back(bitCount == 24 ? rgb(static_cast<BYTE>(x), static_cast<BYTE>(y), static_cast<BYTE>(v))
                                      : v % (1u << bitCount));
    }
  return pixels;
}

TEST_F(TrimDibTest, FourBitSelectionKeepsColumnsThreeToFiveOfTheTopRows) {
  HGLOBAL dib = makeTestDib(8, 4, 4, greyColours(16), numberedPixels(8, 4, 4));
  // Column 3 sits in the low nibble of its byte, so the kept pixels have to be shifted and cannot
  // be copied as whole bytes.
  SelectionRect selection{3, 0, 6, 2};
  HGLOBAL trimmed = trimDib(dib, &selection, viewerWork());
  ASSERT_NE(trimmed, nullptr);
  const BITMAPINFOHEADER info = testDibHeader(trimmed);
  EXPECT_EQ(info.biWidth, 3);
  EXPECT_EQ(info.biHeight, 2);
  EXPECT_EQ(info.biBitCount, 4);
  // Three pixels of 4 bits take 12 bits, padded to 4 bytes a row, and there are two rows.
  EXPECT_EQ(info.biSizeImage, 8u);
  EXPECT_EQ(testDibPixels(trimmed), (std::vector<uint32_t>{3, 4, 5, 6, 7, 8}));
  // High nibble first, the nibble after the third pixel zero.
  EXPECT_EQ(testDibBytes(trimmed), (std::vector<BYTE>{0x67, 0x80, 0, 0, 0x34, 0x50, 0, 0}));
  EXPECT_EQ(testDibColours(trimmed).size(), 16u);
  GlobalFree(trimmed);
  GlobalFree(dib);
}

TEST_F(TrimDibTest, SelectionsAreClampedToTheImageAtEveryDepth) {
  const struct {
    const char *name;
    SelectionRect selection;
    SelectionRect clamped;
  } cases[] = {
      {"inside", {1, 1, 4, 3}, {1, 1, 4, 3}},
      {"past right and bottom", {5, 2, 40, 30}, {5, 2, 11, 5}},
      {"negative left and top", {-4, -2, 3, 2}, {0, 0, 3, 2}},
      {"whole image and more", {-1, -1, 100, 100}, {0, 0, 11, 5}},
      {"odd left, one column", {9, 0, 10, 5}, {9, 0, 10, 5}},
  };
  // At 1 and 4 bits, a row of 11 pixels ends inside a byte, which exercises the last partly used
  // byte.
  const int32_t width = 11, height = 5;
  for (int bitCount : {1, 4, 8, 24}) {
    const std::vector<uint32_t> pixels = numberedPixels(width, height, bitCount);
    HGLOBAL dib = makeTestDib(width, height, bitCount,
                              bitCount == 24 ? std::vector<RGBQUAD>{} : greyColours(1 << bitCount), pixels);
    for (const auto &c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << bitCount << " bits");
      // trimDib changes the rectangle, and the same case is needed again for the next depth, so it
      // gets a copy.
      SelectionRect selection = c.selection;
      HGLOBAL trimmed = trimDib(dib, &selection, viewerWork());
      ASSERT_NE(trimmed, nullptr);
      EXPECT_EQ(selection.left, c.clamped.left);
      EXPECT_EQ(selection.top, c.clamped.top);
      EXPECT_EQ(selection.right, c.clamped.right);
      EXPECT_EQ(selection.bottom, c.clamped.bottom);
      std::vector<uint32_t> expected;
      // The expected pixels come from the clamped rectangle with right and bottom exclusive,
      // independently of what trimDib wrote back.
      for (int32_t y = c.clamped.top; y < c.clamped.bottom; ++y)
        for (int32_t x = c.clamped.left; x < c.clamped.right; ++x) expected.push_back(pixels[y * width + x]);
      EXPECT_EQ(testDibPixels(trimmed), expected);
      const BITMAPINFOHEADER info = testDibHeader(trimmed);
      EXPECT_EQ(info.biWidth, c.clamped.right - c.clamped.left);
      EXPECT_EQ(info.biHeight, c.clamped.bottom - c.clamped.top);
      GlobalFree(trimmed);
    }
    GlobalFree(dib);
  }
  // Clamping a selection that still overlaps the image must not show a message at any depth.
  EXPECT_TRUE(glimra::headless::shownModals().empty());
}

TEST_F(TrimDibTest, SelectionOffTheImageWarnsAndEmptyOneIsSilent) {
  HGLOBAL dib = makeTestDib(8, 4, 8, greyColours(256), numberedPixels(8, 4, 8));
  const std::vector<BYTE> before = testDibBytes(dib);
  // Left equals right, so no column is selected although the rectangle lies inside the image.
  SelectionRect empty{2, 2, 2, 3};
  EXPECT_EQ(trimDib(dib, &empty, viewerWork()), nullptr);
  EXPECT_TRUE(glimra::headless::shownModals().empty());

  // The image is 8x4, so a left edge of 8 or a top edge of 4 is already outside, the last valid
  // ones being 7 and 3.
  const SelectionRect outside[] = {{8, 0, 12, 3}, {0, 4, 5, 9}, {-9, 0, -2, 3}};
  for (const SelectionRect &s : outside) {
    SCOPED_TRACE(testing::Message() << s.left << "," << s.top << "," << s.right << "," << s.bottom);
    // The answer has to be waiting before the call, because the box is shown and closed inside
    // trimDib.
    glimra::headless::answerMessageBox(IDOK);
    // The record of boxes keeps growing over the loop, so each round compares with the count
    // before it.
    const size_t shownBefore = glimra::headless::shownModals().size();
    SelectionRect selection = s;
    EXPECT_EQ(trimDib(dib, &selection, viewerWork()), nullptr);
    ASSERT_EQ(glimra::headless::shownModals().size(), shownBefore + 1);
    EXPECT_EQ(glimra::headless::shownModals().back().text, "Clip Range Out of Bounds");
  }
  EXPECT_EQ(testDibBytes(dib), before);
  GlobalFree(dib);
}

}  // namespace
