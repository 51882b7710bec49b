/*
 * Checks text output by drawing short strings on small surfaces and classifying the resulting
 * pixels as ink, paper or untouched. Most tests go through render, which returns a copy of the
 * pixels after its context is gone, so pictures from different modes or characters can be
 * compared. The others draw directly to cover clipping and monochrome bitmaps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "gdi_test_helpers.h"

namespace {

using gdi_test::SurfaceContext;

// Surface pixels are 0x00RRGGBB, while RGB() puts red in the low byte, so RGB(255, 0, 0) is
// expected to appear as 0xFF0000.
constexpr uint32_t kInk = 0xFF0000;
constexpr uint32_t kPaper = 0x0000FF;
constexpr uint32_t kUntouched = 0x00FF00;

// The pixels of one text drawn in red on blue over green.
std::vector<uint32_t> render(const std::string &text, int mode, int w = 40, int h = 12) {
  SurfaceContext s(w, h, kUntouched);
  SetTextColor(s.dc, RGB(255, 0, 0));
  SetBkColor(s.dc, RGB(0, 0, 255));
  SetBkMode(s.dc, mode);
  // Starting at (1, 1) leaves an untouched row above and column to the left, where stray drawing
  // would show.
  TextOut(s.dc, 1, 1, text.data(), static_cast<int>(text.size()));
  return {s.surface.pixels.begin(), s.surface.pixels.end()};
}

TEST(TextDrawing, ExtentCoversWhatIsDrawn) {
  SurfaceContext s(1, 1);
  DWORD extent = GetTextExtent(s.dc, "640x480", 7);
  const int w = LOWORD(extent), h = HIWORD(extent);
  EXPECT_GT(w, 7 * 4);
  EXPECT_GT(h, 7);
  EXPECT_EQ(LOWORD(GetTextExtent(s.dc, "640x480640x480", 14)), 2 * w);
  std::vector<uint32_t> pixels = render("640x480", OPAQUE, w + 2, h + 2);
  for (int y = 0; y < h + 2; ++y)
    for (int x = 0; x < w + 2; ++x) {
      bool inCell = x >= 1 && x < 1 + w && y >= 1 && y < 1 + h;
      uint32_t p = pixels[static_cast<size_t>(y) * (w + 2) + x];
      // Checks both directions: opaque text must paint each pixel of its measured cell and none of
      // the one-pixel border around it.
      EXPECT_EQ(p == kUntouched, !inCell) << x << "," << y;
    }
}

TEST(TextDrawing, EveryPrintableCharacterHasItsOwnInk) {
  std::set<std::vector<uint32_t>> seen;
  for (char c = '!'; c <= '~'; ++c) {
    SCOPED_TRACE(std::string(1, c));
    std::vector<uint32_t> pixels = render(std::string(1, c), TRANSPARENT, 8, 12);
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), kInk), 0);
    // The set holds whole pictures, so insert reports false when two characters draw exactly the
    // same pixels.
    EXPECT_TRUE(seen.insert(pixels).second) << "same ink as another character";
  }
  std::vector<uint32_t> space = render(" ", TRANSPARENT, 8, 12);
  EXPECT_EQ(std::count(space.begin(), space.end(), kUntouched), 8 * 12);
}

TEST(TextDrawing, TransparentModeLeavesTheBackground) {
  std::vector<uint32_t> opaque = render("Ab", OPAQUE), transparent = render("Ab", TRANSPARENT);
  ASSERT_EQ(opaque.size(), transparent.size());
  for (size_t i = 0; i < opaque.size(); ++i) {
    // Glyph shapes must agree in both modes, so the opaque picture tells where ink belongs; its
    // paper pixels must stay green in the transparent one.
    if (opaque[i] == kInk)
      EXPECT_EQ(transparent[i], kInk) << i;
    else
      EXPECT_EQ(transparent[i], kUntouched) << i;
  }
  EXPECT_NE(std::count(opaque.begin(), opaque.end(), kPaper), 0);
}

TEST(TextDrawing, OpaqueAndClippedRectangles) {
  SurfaceContext s(30, 12, kUntouched);
  SetBkColor(s.dc, RGB(0, 0, 255));
  SetTextColor(s.dc, RGB(255, 0, 0));
  RECT r{0, 0, 4, 12};
  // ETO_OPAQUE fills all of r, even where no glyph reaches, and ETO_CLIPPED stops the letters at x
  // = 3.
  ExtTextOut(s.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, "WWW", 3, nullptr);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 30; ++x) {
      uint32_t p = s.at(x, y);
      if (x < 4)
        EXPECT_NE(p, kUntouched) << x << "," << y;
      else
        EXPECT_EQ(p, kUntouched) << x << "," << y;
    }
}

TEST(TextDrawing, MonochromeBitmapGetsWhiteInkOnBlack) {
  SurfaceContext screen(1, 1);
  HDC memory = CreateCompatibleDC(screen.dc);
  HBITMAP mono = CreateBitmap(12, 10, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(memory, mono);
  SetTextColor(memory, RGB(255, 255, 255));
  SetBkColor(memory, RGB(0, 0, 0));
  ExtTextOut(memory, 0, 0, 0, nullptr, "8", 1, nullptr);
  SurfaceContext out(12, 10, kUntouched);
  BitBlt(out.dc, 0, 0, 12, 10, memory, 0, 0, SRCCOPY);
  size_t ink = std::count(out.surface.pixels.begin(), out.surface.pixels.end(), 0xFFFFFFu);
  size_t paper = std::count(out.surface.pixels.begin(), out.surface.pixels.end(), 0u);
  EXPECT_GT(ink, 0u);
  // All 120 pixels must be pure black or white, so no green is left and no blended shade appears.
  EXPECT_EQ(ink + paper, out.surface.pixels.size());
  // The bitmap must be out of the context before it can be deleted.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(mono);
}

}  // namespace
