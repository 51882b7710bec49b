/*
 * Draws through device contexts onto small in-memory surfaces and compares the resulting pixels.
 * The tests cover fills, clipping, origins and mapping, inverting strokes, copies between colour
 * and monochrome bitmaps, raster operations, and the calls that must be refused. A SurfaceContext
 * ties a surface to its context for the length of a test, while memory contexts, bitmaps and
 * brushes are made and released by hand. A bitmap has to leave its context, by reselecting the old
 * one or deleting the context, before it can be deleted.
 */
#include <gtest/gtest.h>

#include <string>

#include "gdi_test_helpers.h"

namespace {

using gdi_test::Region;
using gdi_test::SurfaceContext;

// Surface pixels are 0x00RRGGBB, while RGB() puts red in the lowest byte. Red is thus 0xFF0000 in
// a pixel but RGB(255, 0, 0) for a brush.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// A picture with a different colour at every pixel.
void paintGradient(SurfaceContext &s) {
  // The mask keeps the sum within 24 bits: at x = 26 the first term is 0x1040000, which is cut to
  // 0x040000.
  for (int y = 0; y < s.surface.height; ++y)
    for (int x = 0; x < s.surface.width; ++x)
      s.surface.at(x, y) = static_cast<uint32_t>(x * 0x0A0000 + y * 0x000B00 + (x ^ y) * 3) & kWhite;
  // The pixels were set directly and not through the context, so the surface is told that all of
  // it changed.
  s.surface.noteWritten({0, 0, s.surface.width, s.surface.height});
}

// A fill in the colour a surface was made in leaves nothing drawn before
// under it, on a window (black) as on a printer's page (white), and changes
// nothing around it.
TEST(Drawing, AFillInTheSurfacesOwnColourCoversWhatWasDrawn) {
  for (const uint32_t blank : {kBlack, kWhite}) {
    SCOPED_TRACE(blank);
    SurfaceContext s(10, 8, blank);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT patch{2, 2, 6, 5};
    FillRect(s.dc, &patch, red);
    DeleteObject(red);
    // The channels are taken apart because the brush wants them in the opposite order from the
    // pixel value.
    HBRUSH own = CreateSolidBrush(RGB((blank >> 16) & 0xFF, (blank >> 8) & 0xFF, blank & 0xFF));
    const RECT over{1, 3, 9, 7};
    FillRect(s.dc, &over, own);
    DeleteObject(own);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        // The patch covers rows 2 to 4 and the second fill rows 3 to 6 across a wider span, so
        // only the patch's row 2 stays red.
        const bool left = x >= 2 && x < 6 && y >= 2 && y < 3;
        EXPECT_EQ(s.at(x, y), left ? 0xFF0000u : blank);
      }
  }
}

TEST(Drawing, FillStaysInsideTheUpdateRegion) {
  // The two rectangles make a region that is not itself a rectangle. A fill that used only its
  // bounding box would wrongly blacken a point such as (7, 1).
  Region clip = Region::fromRect(RECT{2, 1, 6, 4});
  clip.unite(RECT{4, 3, 9, 7});
  SurfaceContext s(10, 8, kWhite, POINT{0, 0}, clip);
  RECT all{-5, -5, 50, 50};
  ASSERT_EQ(FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      EXPECT_EQ(s.at(x, y), clip.containsPoint(x, y) ? kBlack : kWhite);
    }
}

TEST(Drawing, WindowOriginAndSurfaceOriginShiftDrawing) {
  // A client area whose top-left sits at (2, 1) of the surface.
  SurfaceContext s(12, 8, kWhite, POINT{2, 1}, Region::fromRect(RECT{2, 1, 12, 8}));
  // A logical point loses the window origin and gains the surface origin: (5, 3) lands on (2, 1),
  // and the far corner (8, 5) on (5, 3).
  SetWindowOrg(s.dc, 5, 3);
  RECT r{5, 3, 8, 5};
  FillRect(s.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  gdi_test::expectOnlyInside(
      s, RECT{2, 1, 5, 3}, [](int, int) { return kBlack; }, kWhite);
  // The previous origin is returned with x in the low word and y in the high word.
  EXPECT_EQ(SetWindowOrg(s.dc, 0, 0), MAKELONG(5, 3));
}

TEST(Drawing, RectVisibleFollowsClipAndOrigin) {
  SurfaceContext s(40, 40, kWhite, POINT{0, 0}, Region::fromRect(RECT{10, 10, 20, 20}));
  // The origin moves the clip from 10..20 on the surface to 15..25 in logical units, far edges
  // excluded. So {0,0,15,15} merely touches it, {0,0,16,16} shares one pixel, the reversed
  // {20,20,10,10} counts as 10..20, and a rectangle of zero width is never visible.
  SetWindowOrg(s.dc, 5, 5);
  struct Case {
    RECT r;
    BOOL visible;
  };
  const Case cases[] = {
      {{15, 15, 16, 16}, TRUE},  {{0, 0, 15, 15}, FALSE},  {{0, 0, 16, 16}, TRUE},   {{24, 24, 30, 30}, TRUE},
      {{25, 25, 30, 30}, FALSE}, {{16, 0, 20, 14}, FALSE}, {{20, 20, 10, 10}, TRUE}, {{15, 15, 15, 30}, FALSE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.r.left) + "," + std::to_string(c.r.top) + "," + std::to_string(c.r.right) + "," +
                 std::to_string(c.r.bottom));
    EXPECT_EQ(RectVisible(s.dc, &c.r), c.visible);
  }
  RECT box;
  // The box comes back in logical units: left 10 + 5 = 15, bottom 20 + 5 = 25.
  EXPECT_EQ(GetClipBox(s.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 15);
  EXPECT_EQ(box.bottom, 25);
}

// The four strokes of a selection outline, as the viewer draws them.
void invertOutline(HDC dc, int l, int t, int r, int b) {
  PatBlt(dc, l, t, r - l, 1, DSTINVERT);
  // A negative extent runs back from the start without covering it: from b up to t this fills rows
  // t to b - 1. The bottom stroke likewise covers l to r - 1. Each corner therefore belongs to two
  // strokes and is inverted twice, which leaves it unchanged.
  PatBlt(dc, l, b, 1, t - b, DSTINVERT);
  PatBlt(dc, r - 1, t, 1, b - t, DSTINVERT);
  PatBlt(dc, r, b - 1, l - r, 1, DSTINVERT);
}

TEST(Drawing, DestinationInvertOutlineTwiceRestores) {
  SurfaceContext s(16, 12);
  paintGradient(s);
  const std::vector<uint32_t> original(s.surface.pixels.begin(), s.surface.pixels.end());
  invertOutline(s.dc, 3, 2, 11, 9);
  EXPECT_EQ(s.at(5, 2), original[2 * 16 + 5] ^ kWhite);  // top edge, once
  EXPECT_EQ(s.at(3, 5), original[5 * 16 + 3] ^ kWhite);  // left edge, once
  EXPECT_EQ(s.at(10, 8), original[8 * 16 + 10]);         // corner, twice
  EXPECT_EQ(s.at(5, 5), original[5 * 16 + 5]);           // inside, untouched
  EXPECT_EQ(s.at(3, 9), original[9 * 16 + 3]);           // below the outline
  // Inverting is its own inverse, so the same strokes bring back every pixel without a saved copy.
  invertOutline(s.dc, 3, 2, 11, 9);
  EXPECT_EQ(s.surface.pixels, original);
}

TEST(Drawing, LabelDrawnWithSourceInvertTwiceRestores) {
  SurfaceContext s(60, 30);
  paintGradient(s);
  const std::vector<uint32_t> original(s.surface.pixels.begin(), s.surface.pixels.end());
  const char *label = "40x17";
  DWORD extent = GetTextExtent(s.dc, label, 5);
  int tw = LOWORD(extent), th = HIWORD(extent);
  ASSERT_GT(tw, 0);
  ASSERT_GT(th, 0);
  auto drawLabel = [&] {
    HDC memory = CreateCompatibleDC(s.dc);
    SetTextColor(memory, RGB(255, 255, 255));
    SetBkColor(memory, RGB(0, 0, 0));
    HBITMAP mono = CreateBitmap(tw, th, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(memory, mono);
    ASSERT_NE(old, nullptr);
    ExtTextOut(memory, 0, 0, 0, nullptr, label, 5, nullptr);
    // The white text is stored as 1 bits. The copy turns these into the target's background
    // colour, white by default, and the 0 bits into its text colour, black by default.
    // Exclusive-or with white flips a pixel and with black keeps it, so only the letters change.
    BitBlt(s.dc, 7, 4, tw, th, memory, 0, 0, SRCINVERT);
    // The bitmap must be out of the context before it can be deleted.
    SelectObject(memory, old);
    EXPECT_TRUE(DeleteObject(mono));
    DeleteDC(memory);
  };
  drawLabel();
  int changed = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      uint32_t was = original[static_cast<size_t>(y) * 60 + x];
      if (s.at(x, y) == was) continue;
      ++changed;
      EXPECT_TRUE(x >= 7 && x < 7 + tw && y >= 4 && y < 4 + th) << x << "," << y;
      EXPECT_EQ(s.at(x, y), was ^ kWhite) << x << "," << y;
    }
  // Guards against a label that draws nothing, which would pass the other checks.
  EXPECT_GT(changed, 20);
  drawLabel();
  EXPECT_EQ(s.surface.pixels, original);
}

TEST(Drawing, MonochromeBitmapTakesTheTextAndBackgroundColours) {
  // Rows top first, padded to 16 bits: 1 is white.
  const uint8_t bits[] = {0b10100000, 0, 0b01100000, 0};
  HBITMAP mono = CreateBitmap(3, 2, 1, 1, bits);
  ASSERT_NE(mono, nullptr);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, mono);
  SurfaceContext s(3, 2, 0x123456);
  SetTextColor(s.dc, RGB(255, 0, 0));
  SetBkColor(s.dc, RGB(0, 0, 255));
  // A 1 bit takes the target's background colour and a 0 bit its text colour, so the row 101
  // becomes blue, red, blue and 011 becomes red, blue, blue.
  ASSERT_TRUE(BitBlt(s.dc, 0, 0, 3, 2, memory, 0, 0, SRCCOPY));
  const uint32_t red = 0xFF0000, blue = 0x0000FF;
  EXPECT_EQ(s.surface.pixels, (std::vector<uint32_t>{blue, red, blue, red, blue, blue}));
  SelectObject(memory, old);
  DeleteObject(mono);
  DeleteDC(memory);
}

TEST(Drawing, ColourToMonochromeMakesTheSourceBackgroundWhite) {
  SurfaceContext s(3, 1);
  s.surface.pixels = {0x00FF00, 0x102030, 0x00FF00};
  // Source pixels equal to this colour become white in the monochrome copy and others black, so
  // the two green pixels turn white.
  SetBkColor(s.dc, RGB(0, 255, 0));
  HDC memory = CreateCompatibleDC(s.dc);
  // A new memory context holds a monochrome bitmap, so a bitmap compatible with it has one bit per
  // pixel; s.dc would give a colour one.
  HBITMAP mono = CreateCompatibleBitmap(memory, 3, 1);
  HGDIOBJ old = SelectObject(memory, mono);
  BITMAP info{};
  ASSERT_EQ(GetObject(mono, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmBitsPixel, 1);
  ASSERT_TRUE(BitBlt(memory, 0, 0, 3, 1, s.dc, 0, 0, SRCCOPY));
  // Filled with a grey that is neither expected colour, so a copy that did nothing would show.
  SurfaceContext back(3, 1, 0x777777);
  BitBlt(back.dc, 0, 0, 3, 1, memory, 0, 0, SRCCOPY);
  EXPECT_EQ(back.surface.pixels, (std::vector<uint32_t>{kWhite, kBlack, kWhite}));
  SelectObject(memory, old);
  DeleteDC(memory);
  EXPECT_TRUE(DeleteObject(mono));
}

TEST(Drawing, DeviceBitmapCopyIsClippedToTheBitmap) {
  SurfaceContext screen(8, 8, kWhite);
  HBITMAP bitmap = CreateCompatibleBitmap(screen.dc, 4, 3);
  HDC memory = CreateCompatibleDC(screen.dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{0, 0, 4, 3};
  FillRect(memory, &all, red);
  // Asks for 6 x 6 from (1, 1), but the 4 x 3 bitmap has only 3 x 2 pixels from there on. Columns
  // 2 to 4 and rows 2 to 3 change, and the rest of the target stays white.
  ASSERT_TRUE(BitBlt(screen.dc, 2, 2, 6, 6, memory, 1, 1, SRCCOPY));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      bool copied = x >= 2 && x < 5 && y >= 2 && y < 4;
      EXPECT_EQ(screen.at(x, y), copied ? 0xFF0000u : kWhite);
    }
  EXPECT_FALSE(DeleteObject(bitmap)) << "still selected";
  SelectObject(memory, old);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_BRUSH)));
  DeleteDC(memory);
}

TEST(Drawing, OverlappingCopyWithinOneSurfaceMovesIntact) {
  SurfaceContext s(6, 1);
  s.surface.pixels = {1, 2, 3, 4, 5, 6};
  // Source and target share two pixels. Copying from left to right in place would read pixels
  // already overwritten and end in 1, 2, 1, 2, 1, 2.
  BitBlt(s.dc, 2, 0, 4, 1, s.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(s.surface.pixels, (std::vector<uint32_t>{1, 2, 1, 2, 3, 4}));
}

TEST(Drawing, AnisotropicMappingScalesTheRectangle) {
  SurfaceContext s(20, 20, kWhite);
  // The mode is set first because the extents have no effect in the fixed modes. The scale is then
  // 20/10 = 2 across and 30/10 = 3 down, so 5 maps to 1 + 10 = 11 and 2 + 15 = 17.
  SetMapMode(s.dc, MM_ANISOTROPIC);
  SetWindowExt(s.dc, 10, 10);
  SetViewportExt(s.dc, 20, 30);
  SetViewportOrg(s.dc, 1, 2);
  RECT r{0, 0, 5, 5};
  FillRect(s.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  gdi_test::expectOnlyInside(
      s, RECT{1, 2, 11, 17}, [](int, int) { return kBlack; }, kWhite);
}

TEST(Drawing, RasterOperationsCombinePatternSourceAndDestination) {
  // With pattern bits 0xF0, source 0xCC and destination 0xAA in every byte,
  // each operation gives its own code (bits 16 to 23 of the value) back.
  const DWORD operations[] = {SRCCOPY,    SRCPAINT, SRCAND,   SRCINVERT, SRCERASE,  NOTSRCCOPY, NOTSRCERASE, MERGECOPY,
                              MERGEPAINT, PATCOPY,  PATPAINT, PATINVERT, DSTINVERT, BLACKNESS,  WHITENESS};
  SurfaceContext source(1, 1, 0xCCCCCC);
  HBRUSH pattern = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
  for (DWORD rop : operations) {
    SCOPED_TRACE(rop);
    SurfaceContext s(1, 1, 0xAAAAAA);
    HGDIOBJ old = SelectObject(s.dc, pattern);
    EXPECT_TRUE(BitBlt(s.dc, 0, 0, 1, 1, source.dc, 0, 0, rop));
    SelectObject(s.dc, old);
    // The three bytes contain all eight combinations of pattern, source and destination bits, so
    // the result is the operation's truth table. SRCINVERT, for example, gives 0xCC ^ 0xAA = 0x66.
    const uint32_t code = (rop >> 16) & 0xFF;
    EXPECT_EQ(s.at(0, 0), code << 16 | code << 8 | code);
  }
  DeleteObject(pattern);
}

TEST(Drawing, ObjectsAndContextsRefuseWhatDoesNotFit) {
  SurfaceContext s(4, 4);
  HBITMAP bitmap = CreateCompatibleBitmap(s.dc, 2, 2);
  EXPECT_EQ(SelectObject(s.dc, bitmap), nullptr) << "only memory contexts hold bitmaps";
  HDC first = CreateCompatibleDC(s.dc), second = CreateCompatibleDC(s.dc);
  EXPECT_NE(SelectObject(first, bitmap), nullptr);
  EXPECT_EQ(SelectObject(second, bitmap), nullptr) << "a bitmap lives in one context";
  EXPECT_EQ(CreateCompatibleBitmap(s.dc, 0, 5), nullptr);
  // The pixel count would be 2 to the power 40, so the size must be refused without wrapping to a
  // small one.
  EXPECT_EQ(CreateCompatibleBitmap(s.dc, 1 << 20, 1 << 20), nullptr);
  EXPECT_FALSE(PatBlt(s.dc, 0, 0, 1, 1, SRCCOPY)) << "a pattern transfer has no source";
  EXPECT_FALSE(DeleteDC(s.dc)) << "surface contexts are released by their owner";
  // The right edge, start plus width, does not fit in 32 bits.
  EXPECT_FALSE(PatBlt(s.dc, INT32_MAX, 0, INT32_MAX, 1, DSTINVERT));
  // The width of this rectangle does not fit in a signed 32-bit value either, yet it must count as
  // visible and fill the whole surface.
  RECT huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  EXPECT_TRUE(RectVisible(s.dc, &huge));
  EXPECT_EQ(FillRect(s.dc, &huge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
  EXPECT_EQ(s.surface.pixels, std::vector<uint32_t>(16, kBlack));
  // The bitmap is still selected in the first context; deleting that context frees it, so
  // DeleteObject can succeed below.
  DeleteDC(first);
  DeleteDC(second);
  EXPECT_TRUE(DeleteObject(bitmap));
}

}  // namespace
