// The image model: row sizes, colour counts, header completion and header
// blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "glimra/image/dib_model.h"
#include "glimra/image/support/decoded_image.h"
#include "glimra/image/support/image_files.h"
#include "glimra/image/support/packed_dib.h"
#include "glimra/platform/headless/headless.h"

using namespace imagetest;

namespace {

// For tests that allocate global memory blocks, which run between the host's start and stop. The
// plain tests here work on local values and need no host.
class DibModelTest : public ::testing::Test {
 protected:
  void SetUp() override { glimra::headless::start(); }
  void TearDown() override { glimra::headless::stop(); }
};

// A row is rounded up to whole 32-bit words. 33 pixels at 1 bit need two words, so 8 bytes; 9
// pixels at 4 bits are 36 bits, also 8 bytes. The widest case, 65535 at 24 bits, gives 196608,
// which no 16-bit result could hold.
TEST(RowStride, PadsRowsToWholeWords) {
  struct Case {
    int width;
    int bits;
    uint32_t stride;
  } cases[] = {{1, 1, 4}, {33, 1, 8}, {32, 1, 4}, {3, 24, 12},        {10, 4, 8},
               {9, 4, 8}, {4, 8, 4},  {5, 8, 8},  {65535, 24, 196608}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.bits);
    EXPECT_EQ(rowStride(c.width, c.bits), c.stride);
  }
}

// A colours-used value above zero wins, even at 24 bits, where 7 colours take 28 bytes. With zero,
// 1, 4 and 8 bits give the full palette, and 2, 16 and 24 bits give none.
TEST(ColourCount, FollowsColoursUsedOrTheBitCount) {
  BITMAPCOREHEADER core8 = {12, 4, 4, 1, 8};
  BITMAPCOREHEADER core24 = {12, 4, 4, 1, 24};
  struct Case {
    const char *name;
    BITMAPINFOHEADER header;
    uint16_t count;
    uint32_t tableSize;
  } cases[] = {
      {"24 bits", infoHeader(24, 0), 0, 0},     {"2 bits", infoHeader(2, 0), 0, 0},
      {"16 bits", infoHeader(16, 0), 0, 0},     {"1 bit", infoHeader(1, 0), 2, 8},
      {"4 bits", infoHeader(4, 0), 16, 64},     {"8 bits", infoHeader(8, 0), 256, 1024},
      {"5 of 8 bits", infoHeader(8, 5), 5, 20}, {"24 bits with 7", infoHeader(24, 7), 7, 28},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dibColorCount(&c.header), c.count);
    EXPECT_EQ(dibColorTableSize(&c.header), c.tableSize);
  }
  BITMAPINFOHEADER header;
  // Only the first 12 bytes are filled, and the size field among them marks the older header. Its
  // palette entries take 3 bytes instead of 4, hence 256 x 3 = 768.
  std::memcpy(&header, &core8, sizeof core8);
  EXPECT_EQ(dibColorCount(&header), 256);
  EXPECT_EQ(dibColorTableSize(&header), 768u);
  std::memcpy(&header, &core24, sizeof core24);
  EXPECT_EQ(dibColorCount(&header), 0);
}

TEST_F(DibModelTest, ReadDibInfoCompletesSizeAndColoursWithoutChangingTheBlock) {
  BITMAPINFOHEADER header = infoHeader(4, 0);
  // Room for the 40-byte header and 16 palette entries of 4 bytes.
  HGLOBAL block = GlobalAlloc(GHND, 40 + 64);
  std::memcpy(GlobalLock(block), &header, sizeof header);
  GlobalUnlock(block);
  BITMAPINFOHEADER read;
  ASSERT_TRUE(readDibInfo(block, &read));
  EXPECT_EQ(read.biSizeImage, 24u);
  EXPECT_EQ(read.biClrUsed, 16u);
  // Read again from the block itself: the completed values belong in the caller's copy, and the
  // stored zeros must remain.
  BITMAPINFOHEADER stored;
  std::memcpy(&stored, GlobalLock(block), sizeof stored);
  GlobalUnlock(block);
  EXPECT_EQ(stored.biSizeImage, 0u);
  EXPECT_EQ(stored.biClrUsed, 0u);
  GlobalFree(block);
  EXPECT_FALSE(readDibInfo(nullptr, &read));
}

// The counts sit on both sides of each limit: 2 colours fit 1 bit, 3 need 4 bits, 17 need 8. The
// negative width must pass through unchanged.
TEST_F(DibModelTest, HeaderBlockTakesTheSmallestDepthForItsColours) {
  struct Case {
    int colours;
    int bits;
  } cases[] = {{2, 1}, {3, 4}, {16, 4}, {17, 8}, {256, 8}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.colours);
    const std::vector<RGBQUAD> colours = distinctColours(c.colours);
    HGLOBAL block = makeHeaderBlock(-5, 7, colours.data(), c.colours);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 40u + 4 * c.colours);
    const auto *header = static_cast<const BITMAPINFOHEADER *>(GlobalLock(block));
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biWidth, -5);
    EXPECT_EQ(header->biHeight, 7);
    EXPECT_EQ(header->biPlanes, 1);
    EXPECT_EQ(header->biBitCount, c.bits);
    EXPECT_EQ(header->biCompression, 0u);
    EXPECT_EQ(header->biSizeImage, 0u);
    EXPECT_EQ(header->biClrUsed, static_cast<DWORD>(c.colours));
    EXPECT_EQ(header->biClrImportant, static_cast<DWORD>(c.colours));
    // One header past the start is byte 40, where the palette begins.
    EXPECT_EQ(std::memcmp(header + 1, colours.data(), 4 * colours.size()), 0);
    GlobalUnlock(block);
    GlobalFree(block);
  }
}

}  // namespace
