/*
 * Moves images between packed blocks in global memory and device bitmaps, with GDI doing the pixel
 * conversion against the screen DC. Going to a block takes two GetDIBits passes: bitmapToDib has
 * the first complete the header, then convertRows uses the resulting size to grow the block and
 * fetch the rows. Both directions select a palette into the shared screen DC and put the old one
 * back before releasing it.
 */
#include "glimra/ops/device_bitmap.h"

#include <cstring>

#include "glimra/image/dib_model.h"

HBITMAP dibToBitmap(HGLOBAL dib, HPALETTE palette) {
  HCURSOR previousCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  HBITMAP bitmap = nullptr;
  auto *info = static_cast<BITMAPINFO *>(GlobalLock(dib));
  if (info) {
    HDC screen = GetDC(nullptr);
    HPALETTE previousPalette = nullptr;
    if (palette) {
      previousPalette = SelectPalette(screen, palette, FALSE);
      RealizePalette(screen);
    }
    bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, dibPixels(&info->bmiHeader), info, DIB_RGB_COLORS);
    if (previousPalette) SelectPalette(screen, previousPalette, FALSE);
    ReleaseDC(nullptr, screen);
    GlobalUnlock(dib);
  }
  SetCursor(previousCursor);
  return bitmap;
}

// Grows the block to hold the pixels and converts them; the block, or null
// (the block freed) when memory runs out or no row was converted.
static HGLOBAL convertRows(HDC screen, HBITMAP bitmap, HGLOBAL block, BITMAPINFOHEADER &header) {
  const uint32_t tableSize = dibColorTableSize(&header);
  if (header.biSizeImage == 0) {
    // Without a size from GDI, one is worked out from the stride: 32-byte rows and a height of 4
    // give 128 bytes, raised to 192 for run-length data, which can outgrow the plain pixels.
    header.biSizeImage = rowStride(header.biWidth, header.biBitCount) * static_cast<DWORD>(header.biHeight);
    if (header.biCompression != BI_RGB) header.biSizeImage = header.biSizeImage * 3 / 2;
  }
  if (!GlobalReAlloc(block, static_cast<DWORD>(sizeof header) + tableSize + header.biSizeImage,
                     GMEM_MOVEABLE | GMEM_ZEROINIT)) {
    // A failed GlobalReAlloc leaves the old block allocated, so it must be freed here.
    GlobalFree(block);
    return nullptr;
  }
  auto *info = static_cast<BITMAPINFO *>(GlobalLock(block));
  // The block's header still lacks a size worked out above, so it is written again before the rows
  // are fetched.
  std::memcpy(info, &header, sizeof header);
  const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(header.biHeight),
                             reinterpret_cast<uint8_t *>(info) + sizeof header + tableSize, info, DIB_RGB_COLORS);
  GlobalUnlock(block);
  if (rows == 0) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

HGLOBAL bitmapToDib(HBITMAP bitmap, uint32_t compression, int bitCount, HPALETTE palette) {
  if (!bitmap) return nullptr;
  if (!palette) palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  BITMAP facts;
  if (GetObject(bitmap, sizeof facts, &facts) == 0) return nullptr;
  // One plane of 24 bits gives 24, for example.
  if (bitCount == 0) bitCount = facts.bmPlanes * facts.bmBitsPixel;

  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = facts.bmWidth;
  header.biHeight = facts.bmHeight;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bitCount);
  header.biCompression = compression;

  HDC screen = GetDC(nullptr);
  HPALETTE previousPalette = SelectPalette(screen, palette, FALSE);
  RealizePalette(screen);
  HGLOBAL block = GlobalAlloc(GHND, sizeof header + dibColorTableSize(&header));
  if (block) {
    auto *info = static_cast<BITMAPINFO *>(GlobalLock(block));
    std::memcpy(info, &header, sizeof header);
    // With null for the pixels GDI only fills in the header, including biSizeImage; a size left at
    // 0 is handled by convertRows.
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(header.biHeight), nullptr, info, DIB_RGB_COLORS);
    std::memcpy(&header, info, sizeof header);
    GlobalUnlock(block);
    block = convertRows(screen, bitmap, block, header);
  }
  if (previousPalette) SelectPalette(screen, previousPalette, FALSE);
  ReleaseDC(nullptr, screen);
  return block;
}
