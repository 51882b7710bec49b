// Image blocks on the device: logical palettes from colour tables and the
// conversions between image blocks and device bitmaps.
#include <gtest/gtest.h>

#include <vector>

#include "glimra/app/dib_palette.h"
#include "glimra/image/dib_model.h"
#include "glimra/image/support/decoded_image.h"
#include "glimra/image/support/image_blocks_fixture.h"
#include "glimra/image/support/image_files.h"
#include "glimra/image/support/packed_dib.h"
#include "glimra/ops/device_bitmap.h"
#include "glimra/platform/platform.h"

using namespace imagetest;

namespace {

// Builds palettes and device bitmaps from image blocks in memory and checks the colours that come
// out. A block goes through createDibPalette, dibToBitmap and bitmapToDib, and the result is
// compared with the block it began as or with the colours it was made from. The tests own the
// blocks, palettes and bitmaps they get, so they release them with GlobalFree and DeleteObject.
class DeviceImagesTest : public ImageBlocksTest {};

// The first call has no buffer and only answers the entry count, which sizes the vector for the
// second call.
std::vector<PALETTEENTRY> entriesOf(HPALETTE palette) {
  std::vector<PALETTEENTRY> entries(GetPaletteEntries(palette, 0, 0, nullptr));
  GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
  return entries;
}

TEST_F(DeviceImagesTest, TrueColourPaletteIsTheColourCube) {
  const BITMAPINFOHEADER header = infoHeader(24, 0);
  HPALETTE palette = createDibPalette(reinterpret_cast<const BITMAPINFO *>(&header));
  ASSERT_NE(palette, nullptr);
  const std::vector<PALETTEENTRY> entries = entriesOf(palette);
  ASSERT_EQ(entries.size(), 256u);
  // An index splits into three bits of red, three of green and two of blue, red lowest. So 9 is
  // red 1, green 1, blue 0, and steps of 32 give 32, 32, 0; 255 is 7, 7, 3, where blue's steps of
  // 64 give 192.
  EXPECT_EQ(entries[9].peRed, 32);
  EXPECT_EQ(entries[9].peGreen, 32);
  EXPECT_EQ(entries[9].peBlue, 0);
  EXPECT_EQ(entries[255].peRed, 224);
  EXPECT_EQ(entries[255].peGreen, 224);
  EXPECT_EQ(entries[255].peBlue, 192);
  EXPECT_EQ(entries[64].peBlue, 64);
  DeleteObject(palette);
}

TEST_F(DeviceImagesTest, PaletteTakesTheColourTable) {
  HGLOBAL dib = makePackedDib(2, 2, 8, distinctColours(5), {0, 1, 2, 4});
  HPALETTE palette = createDibPalette(dib);
  ASSERT_NE(palette, nullptr);
  const std::vector<PALETTEENTRY> entries = entriesOf(palette);
  ASSERT_EQ(entries.size(), 5u);
  const std::vector<RGBQUAD> colours = distinctColours(5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(entries[i].peRed, colours[i].rgbRed);
    EXPECT_EQ(entries[i].peGreen, colours[i].rgbGreen);
    EXPECT_EQ(entries[i].peBlue, colours[i].rgbBlue);
    EXPECT_EQ(entries[i].peFlags, 0);
  }
  DeleteObject(palette);
  GlobalFree(dib);
}

TEST_F(DeviceImagesTest, NoPaletteForHeadersWithoutColours) {
  BITMAPINFOHEADER core = {};
  core.biSize = 12;
  const BITMAPINFOHEADER cases[] = {infoHeader(2, 0), infoHeader(16, 0), infoHeader(32, 0), core};
  for (const BITMAPINFOHEADER &header : cases) {
    SCOPED_TRACE(header.biBitCount);
    EXPECT_EQ(createDibPalette(reinterpret_cast<const BITMAPINFO *>(&header)), nullptr);
  }
  // The cast picks the HGLOBAL overload, since a bare nullptr would fit the header pointer as
  // well.
  EXPECT_EQ(createDibPalette(static_cast<HGLOBAL>(nullptr)), nullptr);
}

TEST_F(DeviceImagesTest, DeviceBitmapRoundTripsKeepTheColours) {
  struct Case {
    int bits;
    int colours;
    int toBits;
  } cases[] = {{8, 256, 8}, {8, 40, 24}, {4, 16, 4}, {1, 2, 1}, {4, 16, 8}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " to " << c.toBits);
    // A width of 29 leaves padding at the end of the rows: 29 bytes fill up to 32 at 8 bits, and
    // 87 to 88 at 24.
    HGLOBAL dib = makePackedDib(29, 13, c.bits, distinctColours(c.colours), noise(29, 13, c.colours, 4));
    HPALETTE palette = createDibPalette(dib);
    HBITMAP bitmap = dibToBitmap(dib, palette);
    ASSERT_NE(bitmap, nullptr);
    HGLOBAL back = bitmapToDib(bitmap, BI_RGB, c.toBits, palette);
    ASSERT_NE(back, nullptr);
    const BITMAPINFOHEADER header = headerOf(back);
    EXPECT_EQ(header.biBitCount, c.toBits);
    EXPECT_EQ(header.biWidth, 29);
    EXPECT_EQ(header.biHeight, 13);
    EXPECT_EQ(GlobalSize(back), 40 + dibColorTableSize(&header) + header.biSizeImage);
    // Colours are compared, not indices, because the depth may change on the way, as from 4 to 8
    // bits.
    EXPECT_TRUE(rgbPixels(back) == rgbPixels(dib));
    GlobalFree(back);
    DeleteObject(bitmap);
    DeleteObject(palette);
    GlobalFree(dib);
  }
  EXPECT_EQ(bitmapToDib(nullptr, BI_RGB, 8, nullptr), nullptr);
}

TEST_F(DeviceImagesTest, BitmapToDibWithoutBitCountKeepsTheBitmapsOwn) {
  HGLOBAL dib = makeTrueColourDib(3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
  HBITMAP bitmap = dibToBitmap(dib, nullptr);
  HGLOBAL back = bitmapToDib(bitmap, BI_RGB, 0, nullptr);
  ASSERT_NE(back, nullptr);
  BITMAP facts;
  GetObject(bitmap, sizeof facts, &facts);
  // A bit count of 0 takes the depth from the bitmap, planes times bits per pixel.
  EXPECT_EQ(headerOf(back).biBitCount, facts.bmPlanes * facts.bmBitsPixel);
  GlobalFree(back);
  DeleteObject(bitmap);
  GlobalFree(dib);
}

}  // namespace
