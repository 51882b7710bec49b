/*
 * Converts device bitmaps back into DIBs with GetDIBits and checks pixels, colour tables,
 * completed headers and refusals. The bitmaps come from a DIB or from a copy of the screen
 * surface. The palette selected in the screen context supplies the colour table that gets written,
 * so it is selected before the conversion and taken out again before it is deleted. The last test
 * turns to the input side, where spoiled headers must be rejected.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gdi_test_helpers.h"
#include "glimra/platform/core/kernel.h"

namespace {

using gdi_test::Dib;
using gdi_test::makeDib;
using gdi_test::makePalette;
using gdi_test::SurfaceContext;

// A device bitmap holding a copy of the whole screen's pixels.
HBITMAP copyOfScreen(SurfaceContext &screen) {
  const int w = screen.surface.width, h = screen.surface.height;
  HDC memory = CreateCompatibleDC(screen.dc);
  HBITMAP bitmap = CreateCompatibleBitmap(screen.dc, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen.dc, 0, 0, SRCCOPY);
  // The old bitmap goes back in before the context is deleted, so the result is selected nowhere.
  // The caller owns it and has to delete it.
  SelectObject(memory, old);
  DeleteDC(memory);
  return bitmap;
}

// 2^bits distinct colours.
std::vector<uint32_t> distinctColours(int bits) {
  std::vector<uint32_t> colours;
  // The factors 53, 101 and 31 are odd, so each channel takes 256 different values before it
  // repeats. Entry 0 is 0x070300 and entry 1 is 0x3C681F.
  for (uint32_t i = 0; i < (1u << bits); ++i)
    colours.push_back(((i * 53 + 7) % 256) << 16 | ((i * 101 + 3) % 256) << 8 | ((i * 31) % 256));
  return colours;
}

TEST(DibRoundTrip, DeviceBitmapGivesBackThePixelsAtEveryDepth) {
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE("bits " + std::to_string(bits));
    // A width of 37 needs row padding at all four depths: 5 bytes become 8, 19 become 20, 37
    // become 40 and 111 become 112.
    const int w = 37, h = 11;
    std::vector<uint32_t> table = bits <= 8 ? distinctColours(bits) : std::vector<uint32_t>{};
    auto value = [&](int x, int y) -> uint32_t {
      // The largest channel values are 36 * 6 = 216, 10 * 23 = 230 and 46 * 5 = 230, so none
      // spills into its neighbour.
      if (bits == 24) return static_cast<uint32_t>(x * 6 << 16 | y * 23 << 8 | (x + y) * 5);
      // Stays below the table size: at 4 bits, pixel (5, 2) gives 29 % 16 = 13.
      return static_cast<uint32_t>((x * 3 + y * 7) % (1 << bits));
    };
    Dib dib = makeDib(w, h, bits, table, value);
    SurfaceContext screen(4, 4);
    // The palette has the table's colours in the table's order, so converting back can reproduce
    // both the table and the indices exactly.
    HPALETTE palette = bits <= 8 ? makePalette(table) : nullptr;
    HPALETTE old = palette ? SelectPalette(screen.dc, palette, FALSE) : nullptr;
    RealizePalette(screen.dc);
    HBITMAP bitmap = CreateDIBitmap(screen.dc, &dib.header(), CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);

    // First the header and table alone, then the pixels, as a viewer does.
    Dib out = makeDib(w, h, bits, std::vector<uint32_t>(table.size()), [](int, int) { return 0u; });
    // Cleared so that the size checked below has to come from the call.
    out.header().biSizeImage = 0;
    ASSERT_EQ(GetDIBits(screen.dc, bitmap, 0, h, nullptr, out.info(), DIB_RGB_COLORS), h);
    EXPECT_EQ(out.header().biSizeImage, gdi_test::stride(w, bits) * h);
    EXPECT_EQ(std::memcmp(out.bytes.data() + 40, dib.bytes.data() + 40, dib.tableBytes()), 0);
    ASSERT_EQ(GetDIBits(screen.dc, bitmap, 0, h, out.bits(), out.info(), DIB_RGB_COLORS), h);
    // Compares the whole block, so header fields, table and row padding must match as well as the
    // pixels.
    EXPECT_EQ(out.bytes, dib.bytes);

    // The palette has to leave the context before it can be deleted below.
    if (old) SelectPalette(screen.dc, old, FALSE);
    EXPECT_TRUE(DeleteObject(bitmap));
    if (palette) {
      EXPECT_TRUE(DeleteObject(palette));
    }
  }
}

TEST(DibRoundTrip, ConversionPicksTheNearestEntryOfTheTableItWrites) {
  SurfaceContext screen(4, 1);
  screen.surface.pixels = {0xF0F0F0, 0x7F0000, 0x810000, 0x00E000};
  HBITMAP bitmap = copyOfScreen(screen);

  const std::vector<uint32_t> four = {0x000000, 0xFF0000, 0x00FF00, 0xFFFFFF};
  HPALETTE palette = makePalette(four);
  HPALETTE previous = SelectPalette(screen.dc, palette, FALSE);
  // The DIB has room for 16 entries while the palette has four; the expected pixels use only those
  // four.
  Dib out = makeDib(4, 1, 4, std::vector<uint32_t>(16), [](int, int) { return 0u; });
  ASSERT_EQ(GetDIBits(screen.dc, bitmap, 0, 1, out.bits(), out.info(), DIB_RGB_COLORS), 1);
  // White, black (0x7F is nearer 0 than 0xFF), red (0x81 nearer 0xFF), green.
  EXPECT_EQ(out.bits()[0], 0x30);
  // The left pixel of each pair is in the high four bits: entries 3 and 0 make 0x30, entries 1 and
  // 2 make 0x12.
  EXPECT_EQ(out.bits()[1], 0x12);
  SelectPalette(screen.dc, previous, FALSE);
  DeleteObject(palette);
  DeleteObject(bitmap);
}

TEST(DibRoundTrip, PaletteRelativeConversionWritesIndicesOfTheSelectedPalette) {
  const std::vector<uint32_t> colours = {0x102030, 0xF0E0D0, 0x00FF00};
  HPALETTE palette = makePalette(colours);
  SurfaceContext screen(3, 1);
  screen.surface.pixels = {0x00FF00, 0x102030, 0xF0E0D0};
  HBITMAP bitmap = copyOfScreen(screen);
  HPALETTE old = SelectPalette(screen.dc, palette, FALSE);
  Dib out = makeDib(3, 1, 8, std::vector<uint32_t>(256), [](int, int) { return 0u; });
  // Zero stands for the full 256 entries of an 8-bit table.
  out.header().biClrUsed = 0;
  ASSERT_EQ(GetDIBits(screen.dc, bitmap, 0, 1, out.bits(), out.info(), DIB_PAL_COLORS), 1);
  // With DIB_PAL_COLORS the table consists of 16-bit palette indices instead of four-byte colours,
  // so entry 2 is at byte 44.
  const auto *indices = reinterpret_cast<const uint16_t *>(out.bytes.data() + 40);
  EXPECT_EQ(indices[0], 0);
  EXPECT_EQ(indices[2], 2);
  const uint8_t *pixels = out.bits();
  // The screen showed palette colours 2, 0 and 1 from left to right, and the pixels must say the
  // same.
  EXPECT_EQ(pixels[0], 2);
  EXPECT_EQ(pixels[1], 0);
  EXPECT_EQ(pixels[2], 1);
  SelectPalette(screen.dc, old, FALSE);
  DeleteObject(palette);
  DeleteObject(bitmap);
}

TEST(DibRoundTrip, ZeroBitCountIsCompletedFromTheBitmap) {
  SurfaceContext screen(1, 1);
  HBITMAP colour = CreateCompatibleBitmap(screen.dc, 5, 3);
  HBITMAP mono = CreateBitmap(5, 3, 1, 1, nullptr);
  struct Case {
    HBITMAP bitmap;
    WORD bits;
  };
  for (const Case &c : {Case{colour, 24}, Case{mono, 1}}) {
    SCOPED_TRACE(c.bits);
    // Room for the header and two table entries, which is what a 1-bit bitmap needs; 24 bits need
    // no table.
    std::vector<uint8_t> bytes(40 + 2 * 4);
    auto *info = reinterpret_cast<BITMAPINFO *>(bytes.data());
    // Only the header size is filled in. The bit count stays 0, which asks the call to describe
    // the bitmap.
    info->bmiHeader.biSize = 40;
    ASSERT_GT(GetDIBits(screen.dc, c.bitmap, 0, 3, nullptr, info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(info->bmiHeader.biBitCount, c.bits);
    EXPECT_EQ(info->bmiHeader.biWidth, 5);
    EXPECT_EQ(info->bmiHeader.biHeight, 3);
    // A row of 5 pixels takes 16 bytes at 24 bits and 4 bytes at 1 bit, so the totals are 48 and
    // 12.
    EXPECT_EQ(info->bmiHeader.biSizeImage, gdi_test::stride(5, c.bits) * 3);
  }
  DeleteObject(colour);
  DeleteObject(mono);
}

TEST(DibRoundTrip, ConversionNeverWritesPastTheBlock) {
  SurfaceContext screen(1, 1);
  HBITMAP bitmap = CreateCompatibleBitmap(screen.dc, 64, 64);
  const DWORD headerBytes = 40;
  // Only 100 bytes follow the header. The pixels at 24 bits would need 192 * 64 = 12288, and the
  // 8-bit table alone 256 * 4 = 1024.
  HGLOBAL block = GlobalAlloc(GHND, headerBytes + 100);
  auto *bytes = static_cast<uint8_t *>(GlobalLock(block));
  auto *info = reinterpret_cast<BITMAPINFO *>(bytes);
  info->bmiHeader.biSize = 40;
  info->bmiHeader.biBitCount = 24;
  EXPECT_EQ(GetDIBits(screen.dc, bitmap, 0, 64, bytes + headerBytes, info, DIB_RGB_COLORS), 0);
  info->bmiHeader.biBitCount = 8;
  // Null bits ask for header and table only, so here the table is what does not fit.
  EXPECT_EQ(GetDIBits(screen.dc, bitmap, 0, 64, nullptr, info, DIB_RGB_COLORS), 0) << "no room for a 256-entry table";
  GlobalUnlock(block);
  GlobalFree(block);
  DeleteObject(bitmap);
}

TEST(DibRoundTrip, BadHeadersAreRefused) {
  SurfaceContext screen(1, 1);
  Dib good = makeDib(4, 4, 8, distinctColours(8), [](int x, int) { return static_cast<uint32_t>(x); });
  struct Case {
    const char *what;
    std::function<void(BITMAPINFOHEADER &)> spoil;
  };
  // The huge case sets both sides to 2^20. At 8 bits that is 2^40 bytes, more than a 32-bit size
  // can express.
  const Case cases[] = {
      {"header size", [](BITMAPINFOHEADER &h) { h.biSize = 20; }},
      {"zero width", [](BITMAPINFOHEADER &h) { h.biWidth = 0; }},
      {"negative height", [](BITMAPINFOHEADER &h) { h.biHeight = -4; }},
      {"bit count", [](BITMAPINFOHEADER &h) { h.biBitCount = 7; }},
      {"RLE4 at 8 bits", [](BITMAPINFOHEADER &h) { h.biCompression = BI_RLE4; }},
      {"bit fields", [](BITMAPINFOHEADER &h) { h.biCompression = 3; }},
      {"huge", [](BITMAPINFOHEADER &h) { h.biWidth = h.biHeight = 1 << 20; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy, so one spoiled header does not carry over into the next.
    Dib bad = good;
    c.spoil(bad.header());
    EXPECT_EQ(CreateDIBitmap(screen.dc, &bad.header(), CBM_INIT, bad.bits(), bad.info(), DIB_RGB_COLORS), nullptr);
    // The same header must be refused when drawing directly, with 0 lines as the answer.
    EXPECT_EQ(SetDIBitsToDevice(screen.dc, 0, 0, 4, 4, 0, 0, 0, 4, bad.bits(), bad.info(), DIB_RGB_COLORS), 0);
  }
}

}  // namespace
