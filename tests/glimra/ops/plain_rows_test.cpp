/*
 * Runs mirror, flip, resample and trim on run-length images and expects plain, uncompressed rows
 * from each. A helper builds a packed block around raw run-length bytes, and the tests read the
 * results back pixel by pixel, top row first. Mirror and flip change the block they are given,
 * while resample and trim return a new one that has to be freed separately. Damaged data may be
 * decoded or refused, but must not leave a half-changed image.
 */
#include "glimra/app/viewer_state.h"
#include "glimra/app/viewer_work.h"
#include "glimra/ops/flip.h"
#include "glimra/ops/mirror.h"
#include "glimra/ops/resample.h"
#include "glimra/ops/trim.h"

#include "glimra/image/dib_model.h"
#include "glimra/platform/headless/headless.h"
#include "support/test_dib.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A PackedDib holding run-length data as read from a file.
HGLOBAL makeRunLengthDib(int32_t width, int32_t height, int bitCount, const std::vector<BYTE> &data) {
  // The table is full-sized because the header below gives 0 as its colour count, which in a DIB
  // stands for the maximum of the depth.
  const std::vector<RGBQUAD> colours = greyColours(bitCount == 4 ? 16 : 256);
  const uint32_t tableSize = 4 * static_cast<uint32_t>(colours.size());
  HGLOBAL dib = GlobalAlloc(GHND, static_cast<DWORD>(sizeof(BITMAPINFOHEADER) + data.size()) + tableSize);
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
  *header = {sizeof(BITMAPINFOHEADER),
             width,
             height,
             1,
             static_cast<WORD>(bitCount),
             bitCount == 4 ? BI_RLE4 : BI_RLE8,
             static_cast<DWORD>(data.size()),
             0,
             0,
             0,
             0};
  std::memcpy(header + 1, colours.data(), tableSize);
  // dibPixels has just the header to go by, so the header must be filled in before this call.
  std::memcpy(dibPixels(header), data.data(), data.size());
  GlobalUnlock(dib);
  return dib;
}

// Bottom row: a run of 1, 2, 1, 2; top row: 3, 4, 5, 6 given one by one.
const std::vector<BYTE> rle4 = {0x04, 0x12, 0x00, 0x00, 0x00, 0x04, 0x34, 0x56, 0x00, 0x01};
// Bottom row: a run of three 7s; top row: 1, 2, 3 given one by one.
const std::vector<BYTE> rle8 = {0x03, 0x07, 0x00, 0x00, 0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x00, 0x01};

class PlainRowsTest : public testing::Test {
 protected:
  void SetUp() override { glimra::headless::start(); }
  void TearDown() override { glimra::headless::stop(); }
};

TEST_F(PlainRowsTest, RunLengthImagesAreDecodedBeforeEveryOperation) {
  const struct {
    const char *name;
    int32_t width, height;
    int bitCount;
    const std::vector<BYTE> *data;
    bool (*operation)(HGLOBAL);
    std::vector<uint32_t> expected;
  } cases[] = {
      {"RLE4 mirrored", 4, 2, 4, &rle4, mirrorDib, {6, 5, 4, 3, 2, 1, 2, 1}},
      {"RLE4 flipped", 4, 2, 4, &rle4, flipDib, {1, 2, 1, 2, 3, 4, 5, 6}},
      {"RLE8 mirrored", 3, 2, 8, &rle8, mirrorDib, {3, 2, 1, 7, 7, 7}},
      {"RLE8 flipped", 3, 2, 8, &rle8, flipDib, {7, 7, 7, 1, 2, 3}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    HGLOBAL dib = makeRunLengthDib(c.width, c.height, c.bitCount, *c.data);
    // The operation works in place: the same handle now holds the decoded result.
    ASSERT_TRUE(c.operation(dib));
    const BITMAPINFOHEADER info = testDibHeader(dib);
    EXPECT_EQ(info.biCompression, BI_RGB);
    // The size must be that of the decoded rows. For the RLE4 picture that is 2 rows of 4 bytes,
    // 8, where the run-length data took 10.
    EXPECT_EQ(info.biSizeImage, rowStride(c.width, c.bitCount) * c.height);
    EXPECT_EQ(testDibPixels(dib), c.expected);
    GlobalFree(dib);
  }
}

TEST_F(PlainRowsTest, ResamplingAndTrimmingReadDecodedRows) {
  HGLOBAL dib = makeRunLengthDib(3, 2, 8, rle8);
  HGLOBAL wide = resampleDib(dib, 6, 2, nullptr, 0, nullptr, viewer.optShadowDither, viewerWork());
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(testDibHeader(wide).biCompression, BI_RGB);
  EXPECT_EQ(testDibPixels(wide), (std::vector<uint32_t>{1, 1, 2, 2, 3, 3, 7, 7, 7, 7, 7, 7}));
  GlobalFree(wide);
  // Columns 1 and 2 of the top row: the right and bottom edges are exclusive, so 1, 2, 3 is cut to
  // 2, 3.
  SelectionRect selection{1, 0, 3, 1};
  HGLOBAL trimmed = trimDib(dib, &selection, viewerWork());
  ASSERT_NE(trimmed, nullptr);
  EXPECT_EQ(testDibPixels(trimmed), (std::vector<uint32_t>{2, 3}));
  GlobalFree(trimmed);
  GlobalFree(dib);
}

// Both outcomes are accepted, provided they are consistent: success means an uncompressed header
// and all 4 x 2 pixels, failure means the compression field is as before. The literal case
// announces 8 pixels, which need 4 bytes, and supplies one; the move case jumps 127 columns and
// 127 rows in a picture of 4 x 2.
TEST_F(PlainRowsTest, CutOrLyingRunLengthDataGivesPlainRowsOrNothing) {
  const struct {
    const char *name;
    std::vector<BYTE> data;
    DWORD claimedSize;  // 0: the data's own size
  } cases[] = {
      {"cut inside a run", {0x04}, 0},
      {"cut inside literal pixels", {0x00, 0x08, 0x12}, 0},
      {"no end of bitmap", {0x04, 0x12, 0x04, 0x34}, 0},
      {"moves past the picture", {0x00, 0x02, 0x7F, 0x7F, 0x04, 0x12}, 0},
      {"claims more bytes than the block holds", {0x04, 0x12, 0x00, 0x01}, 4000},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    HGLOBAL dib = makeRunLengthDib(4, 2, 4, c.data);
    // Overstates the data length in the header alone; the block keeps its 4 data bytes.
    if (c.claimedSize) {
      auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
      header->biSizeImage = c.claimedSize;
      GlobalUnlock(dib);
    }
    const BITMAPINFOHEADER before = testDibHeader(dib);
    if (mirrorDib(dib)) {
      EXPECT_EQ(testDibHeader(dib).biCompression, BI_RGB);
      EXPECT_EQ(testDibPixels(dib).size(), 8u);
    } else {
      EXPECT_EQ(testDibHeader(dib).biCompression, before.biCompression);
    }
    GlobalFree(dib);
  }
}

}  // namespace
