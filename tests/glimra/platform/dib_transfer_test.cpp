/*
 * Sends DIB pixels to surfaces and bitmaps in bands, parts, stretched and scaled forms, and checks
 * where each pixel lands. Most pictures encode their own coordinates as colours, so a misplaced
 * pixel shows where it came from. DIB scans and source rectangles count from the bottom while
 * surface rows count from the top, and much of the expected arithmetic converts between the two.
 */
#include <gtest/gtest.h>

#include <string>

#include "gdi_test_helpers.h"
#include "glimra/platform/core/kernel.h"

namespace {

using gdi_test::Dib;
using gdi_test::makeDib;
using gdi_test::SurfaceContext;

// 24-bit picture whose pixel (x, y), y from the top, is 0x00XXYY00.
uint32_t coordinate(int x, int y) { return static_cast<uint32_t>(x << 16 | y << 8); }

Dib coordinatePicture(int w, int h) { return makeDib(w, h, 24, {}, coordinate); }

TEST(DibTransfer, BandsFromTheBottomUpBuildTheWholePicture) {
  const int w = 9, h = 10;
  Dib whole = coordinatePicture(w, h);
  SurfaceContext s(12, 12, 0xFFFFFF);
  const size_t stride = gdi_test::stride(w, 24);
  // Bands of 4, 4 and 2 rows, each with its first scan H - R.
  int remaining = h;
  while (remaining > 0) {
    int n = remaining < 4 ? remaining : 4;
    // The pointer moves to the band's own first scan while the header keeps describing the whole
    // picture. With h = 10 the bands start at scans 0, 4 and 8.
    const uint8_t *band = whole.bits() + stride * (h - remaining);
    EXPECT_EQ(SetDIBitsToDevice(s.dc, 1, 2, w, h, 0, 0, h - remaining, n, band, whole.info(), DIB_RGB_COLORS), n);
    remaining -= n;
  }
  // The picture was drawn at (1, 2), so that much is taken off to get back to picture coordinates.
  // Everything outside must keep the white fill.
  gdi_test::expectOnlyInside(
      s, RECT{1, 2, 1 + w, 2 + h}, [](int x, int y) { return coordinate(x - 1, y - 2); }, 0xFFFFFFu);
}

TEST(DibTransfer, OneDecodedRowLandsOnItsRow) {
  const int w = 5, h = 6;
  Dib header = coordinatePicture(w, h);
  SurfaceContext s(w, h, 0xFFFFFF);
  Dib row = coordinatePicture(w, 1);
  for (int y : {0, 3, 5}) {
    SCOPED_TRACE(y);
    // Row y from the top is scan h - y - 1 from the bottom: with h = 6, row 0 is scan 5 and row 5
    // is scan 0.
    EXPECT_EQ(SetDIBitsToDevice(s.dc, 0, 0, w, h, 0, 0, h - y - 1, 1, row.bits(), header.info(), DIB_RGB_COLORS), 1);
    // The data is a picture one row high, so its second coordinate is 0 wherever the row lands.
    EXPECT_EQ(s.at(2, y), coordinate(2, 0));
  }
  // Row 1 was not among the rows sent.
  EXPECT_EQ(s.at(2, 1), 0xFFFFFFu);
}

TEST(DibTransfer, SourceRectangleAndClipping) {
  Dib dib = coordinatePicture(8, 8);
  // The clip ends at column 4, inside the destination columns 2 to 4 of the call below.
  SurfaceContext s(6, 6, 0xFFFFFF, POINT{0, 0}, gdi_test::Region::fromRect(RECT{0, 0, 4, 6}));
  // A 3 x 2 part whose bottom edge is 1 row above the picture's bottom.
  EXPECT_EQ(SetDIBitsToDevice(s.dc, 2, 1, 3, 2, 4, 1, 0, 8, dib.bits(), dib.info(), DIB_RGB_COLORS), 8);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      bool drawn = x >= 2 && x < 4 && y >= 1 && y < 3;
      // The source starts at column 4. Its bottom edge is 1 row up and it is 2 rows high, so its
      // top row is 8 - 1 - 2 = 5. The answer of 8 above counts the scans supplied, although only
      // two rows are drawn.
      EXPECT_EQ(s.at(x, y), drawn ? coordinate(x - 2 + 4, y - 1 + 5) : 0xFFFFFFu);
    }
}

TEST(DibTransfer, ShortDataDrawsOnlyTheRowsItHas) {
  const int w = 4, h = 6;
  Dib dib = coordinatePicture(w, h);
  const size_t stride = gdi_test::stride(w, 24);
  // The block holds the bottom three scans only.
  HGLOBAL block = GlobalAlloc(GHND, static_cast<DWORD>(stride * 3));
  auto *bits = static_cast<uint8_t *>(GlobalLock(block));
  std::memcpy(bits, dib.bits(), stride * 3);
  SurfaceContext s(w, h, 0xFFFFFF);
  // Six scans are asked for, but 36 bytes hold three of 12 bytes each. These are the bottom rows
  // 5, 4 and 3, and the rows above keep the fill.
  EXPECT_EQ(SetDIBitsToDevice(s.dc, 0, 0, w, h, 0, 0, 0, h, bits, dib.info(), DIB_RGB_COLORS), 3);
  EXPECT_EQ(s.at(1, 5), coordinate(1, 5));
  EXPECT_EQ(s.at(1, 3), coordinate(1, 3));
  EXPECT_EQ(s.at(1, 2), 0xFFFFFFu);
  GlobalUnlock(block);
  GlobalFree(block);
}

TEST(DibTransfer, StretchGeometry) {
  // 4 x 4 source, values by top-down position.
  Dib dib = makeDib(4, 4, 24, {}, [](int x, int y) { return static_cast<uint32_t>(10 * y + x); });
  struct Case {
    const char *what;
    // Destination first, then source, whose sy counts up from the picture's bottom. A negative
    // width or height runs left or up from the given corner: x = 2 with w = -2 covers columns 0
    // and 1, mirrored.
    int x, y, w, h, sx, sy, sw, sh;
    int surfaceW;
    std::vector<uint32_t> expected;  // rows of the destination, top first
  };
  // Halving keeps the lower right pixel of each 2 x 2 block, hence 11, 13, 31 and 33. The top
  // right quarter has sy = 2, which with height 2 means rows 0 and 1 from the top.
  const Case cases[] = {
      {"half size", 0, 0, 2, 2, 0, 0, 4, 4, 2, {11, 13, 31, 33}},
      {"bottom half", 0, 0, 4, 2, 0, 0, 4, 2, 4, {20, 21, 22, 23, 30, 31, 32, 33}},
      {"top right quarter", 0, 0, 2, 2, 2, 2, 2, 2, 2, {2, 3, 12, 13}},
      {"double", 0, 0, 4, 2, 1, 3, 2, 1, 4, {1, 1, 2, 2, 1, 1, 2, 2}},
      {"mirrored", 2, 0, -2, 1, 0, 3, 2, 1, 2, {1, 0}},
      {"flipped", 0, 2, 1, -2, 0, 2, 1, 2, 1, {10, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int surfaceH = static_cast<int>(c.expected.size()) / c.surfaceW;
    SurfaceContext s(c.surfaceW, surfaceH, 0xFFFFFF);
    EXPECT_GT(StretchDIBits(s.dc, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, dib.bits(), dib.info(), DIB_RGB_COLORS,
                            SRCCOPY),
              0);
    EXPECT_EQ(s.surface.pixels, c.expected);
  }
}

TEST(DibTransfer, StretchWithInvertingOperation) {
  Dib dib = makeDib(2, 1, 24, {}, [](int x, int) { return x ? 0x00FF00u : 0x0000FFu; });
  SurfaceContext s(2, 1, 0xFFFFFF);
  StretchDIBits(s.dc, 0, 0, 2, 1, 0, 0, 2, 1, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCINVERT);
  // White combined by exclusive or with blue leaves 0xFFFF00, and with green 0xFF00FF.
  EXPECT_EQ(s.surface.pixels, (std::vector<uint32_t>{0xFFFF00, 0xFF00FF}));
}

TEST(DibTransfer, SetDIBitsFillsABandBitmapForTransfer) {
  const int w = 3, h = 4;
  Dib dib = coordinatePicture(w, h);
  SurfaceContext s(w, h, 0xFFFFFF);
  HBITMAP band = CreateCompatibleBitmap(s.dc, w, 2);
  HDC memory = CreateCompatibleDC(s.dc);
  // The bottom two rows, drawn through a bitmap of their height.
  dib.header().biHeight = 2;
  // The data begins with the bottom scan, so a header height of 2 makes it describe just the
  // bottom two rows. The bitmap is filled before it is selected into the context.
  EXPECT_EQ(SetDIBits(memory, band, 0, 2, dib.bits(), dib.info(), DIB_RGB_COLORS), 2);
  HGDIOBJ old = SelectObject(memory, band);
  EXPECT_TRUE(BitBlt(s.dc, 0, h - 2, w, 2, memory, 0, 0, SRCCOPY));
  SelectObject(memory, old);
  EXPECT_EQ(s.at(0, 2), coordinate(0, 2));
  EXPECT_EQ(s.at(2, 3), coordinate(2, 3));
  EXPECT_EQ(s.at(2, 1), 0xFFFFFFu);
  DeleteDC(memory);
  DeleteObject(band);
}

TEST(DibTransfer, ScaledMappingEnlargesRowsDrawnToTheDevice) {
  Dib dib = coordinatePicture(3, 2);
  SurfaceContext s(8, 6, 0xFFFFFF);
  // The mapping mode has to be set first, because fixed modes such as the default ignore the
  // extents.
  SetMapMode(s.dc, MM_ANISOTROPIC);
  SetWindowExt(s.dc, 1, 1);
  SetViewportExt(s.dc, 2, 2);
  SetViewportOrg(s.dc, 1, 1);
  // The answer counts source scans, so it is 2 although four device rows are painted.
  EXPECT_EQ(SetDIBitsToDevice(s.dc, 0, 0, 3, 2, 0, 0, 0, 2, dib.bits(), dib.info(), DIB_RGB_COLORS), 2);
  // Doubled and moved to (1, 1), the 3 x 2 picture covers columns 1 to 6 and rows 1 to 4. Device
  // pixel (4, 3) shows picture pixel (1, 1).
  gdi_test::expectOnlyInside(
      s, RECT{1, 1, 7, 5}, [](int x, int y) { return coordinate((x - 1) / 2, (y - 1) / 2); }, 0xFFFFFFu);
}

TEST(DibTransfer, SixteenAndThirtyTwoBitPixels) {
  struct Case {
    int bits;
    std::vector<uint8_t> row;  // one row of three pixels, padded to 32 bits
    std::vector<uint32_t> expected;
  };
  // In the 16-bit row 0x7FFF is white and 0x7C00 red. The five-bit value 1 widens to 8, while 31
  // must reach 255. Three 16-bit pixels take 6 bytes, so 2 bytes of padding follow.
  const Case cases[] = {
      // 5-5-5: white, pure red, the smallest blue.
      {16, {0xFF, 0x7F, 0x00, 0x7C, 0x01, 0x00, 0, 0}, {0xFFFFFF, 0xFF0000, 0x000008}},
      // blue, green, red and an unused byte.
      {32, {1, 2, 3, 99, 0xFF, 0, 0, 0, 0, 0x80, 0x40, 7}, {0x030201, 0x0000FF, 0x408000}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bits);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, 3, 1, 1, static_cast<WORD>(c.bits), BI_RGB, 0, 0, 0, 0, 0};
    SurfaceContext s(3, 1);
    EXPECT_EQ(SetDIBitsToDevice(s.dc, 0, 0, 3, 1, 0, 0, 0, 1, c.row.data(), &info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(s.surface.pixels, c.expected);
  }
}

}  // namespace
