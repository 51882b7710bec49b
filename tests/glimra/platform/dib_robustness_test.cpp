/*
 * Feeds random headers, colour tables and pixel data to the calls that draw, stretch, create and
 * fill bitmaps, and checks their answers and the pixels around the target. The seed is fixed, so a
 * round named in a failure comes back with the same values on the next run. Each round allocates
 * its own blocks and frees them at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "gdi_test_helpers.h"
#include "glimra/platform/core/kernel.h"

namespace {

// Arbitrary headers and pixel data, each in a memory block of its exact size:
// every call stays inside the block (checked by the sanitizer build), answers
// no more lines than asked for, and draws nothing outside its rectangle.
TEST(DibRobustness, ArbitraryDataStaysInsideItsBlockAndTheDestination) {
  std::mt19937 random(20260101);
  auto pick = [&](std::initializer_list<int> values) { return *(values.begin() + random() % values.size()); };
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const int bits = pick({1, 4, 8, 16, 24, 32});
    // RLE is chosen only at its matching depth, for about half of the 8-bit and 4-bit rounds.
    const DWORD compression = bits == 8 && random() % 2 ? BI_RLE8 : bits == 4 && random() % 2 ? BI_RLE4 : BI_RGB;
    const int w = 1 + static_cast<int>(random() % 40), h = 1 + static_cast<int>(random() % 30);
    // From 0 to 299 entries, so the table may be shorter or longer than the depth calls for. The
    // same number goes into biClrUsed.
    const DWORD tableEntries = bits <= 8 ? static_cast<DWORD>(random() % 300) : 0;
    // Ranges from no data to 63 bytes more than an uncompressed picture needs. At 10 x 5 and 24
    // bits the stride is 32, giving 0 to 223 bytes.
    const DWORD dataSize = static_cast<DWORD>(random() % (gdi_test::stride(w, bits) * h + 64));

    HGLOBAL infoBlock = GlobalAlloc(GHND, 40 + 4 * tableEntries);
    HGLOBAL dataBlock = GlobalAlloc(GHND, dataSize);
    auto *info = static_cast<BITMAPINFO *>(GlobalLock(infoBlock));
    auto *data = static_cast<uint8_t *>(GlobalLock(dataBlock));
    info->bmiHeader = BITMAPINFOHEADER{
        40, w, h, 1, static_cast<WORD>(bits), compression, random() % 2 ? dataSize : 0, 0, 0, tableEntries, 0};
    auto *table = reinterpret_cast<uint8_t *>(info) + 40;
    for (DWORD i = 0; i < 4 * tableEntries; ++i) table[i] = static_cast<uint8_t>(random());
    // Extra zeros make RLE escapes more frequent, since a zero byte introduces end of line, end of
    // bitmap, delta and literal runs.
    for (DWORD i = 0; i < dataSize; ++i) data[i] = static_cast<uint8_t>(random() % 5 == 0 ? 0 : random());

    gdi_test::SurfaceContext s(24, 24, 0x010203);
    const UINT colorUse = random() % 4 == 0 ? DIB_PAL_COLORS : DIB_RGB_COLORS;
    // From -5 to 24, so the rectangle can hang over the left and top edges or start just beyond
    // the right and bottom ones.
    const int x = static_cast<int>(random() % 30) - 5, y = static_cast<int>(random() % 30) - 5;
    // Both reach h + 1, which covers no lines at all as well as a start or count past the picture.
    const UINT first = static_cast<UINT>(random() % (h + 2)), lines = static_cast<UINT>(random() % (h + 2));
    int drawn = SetDIBitsToDevice(s.dc, x, y, w, h, 0, 0, first, lines, data, info, colorUse);
    EXPECT_LE(drawn, static_cast<int>(lines));
    for (int py = 0; py < 24; ++py)
      for (int px = 0; px < 24; ++px)
        if (px < x || px >= x + w || py < y || py >= y + h) {
          ASSERT_EQ(s.at(px, py), 0x010203u);
        }

    // Has to follow the pixel check above, because it draws on the same surface.
    EXPECT_LE(StretchDIBits(s.dc, 0, 0, 10, 7, 0, 0, w, h, data, info, colorUse, SRCCOPY), h);
    HBITMAP bitmap = CreateDIBitmap(s.dc, &info->bmiHeader, CBM_INIT, data, info, colorUse);
    // A null bitmap is an accepted answer to a header the call refuses.
    if (bitmap) {
      EXPECT_LE(SetDIBits(s.dc, bitmap, first, lines, data, info, colorUse), static_cast<int>(lines));
      DeleteObject(bitmap);
    }
    GlobalUnlock(dataBlock);
    GlobalUnlock(infoBlock);
    GlobalFree(dataBlock);
    GlobalFree(infoBlock);
  }
}

}  // namespace
