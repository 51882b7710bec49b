/*
 * Duplicates GDI bitmaps, palettes and global memory blocks. Each routine first asks the source
 * for its size, then builds a new object of that size and fills it, answering null when the size
 * or the new object cannot be had. Copying a whole bitmap is a crop over its full rectangle, so
 * both share one transfer and one clean-up.
 */
#include "glimra/app/clipboard_copies.h"

#include <cstring>

HBITMAP cropBitmap(HBITMAP bitmap, const RECT &area) {
  BITMAP facts;
  if (!bitmap || GetObject(bitmap, sizeof facts, &facts) == 0) return nullptr;
  HDC screen = GetDC(nullptr);
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(screen);
  HBITMAP crop = nullptr;
  if (from && to) {
    // Right and bottom are exclusive: an area of 10, 20, 110, 70 gives a 100 x 50 bitmap whose
    // pixel (0, 0) is the source's (10, 20).
    crop = CreateBitmap(area.right - area.left, area.bottom - area.top, facts.bmPlanes, facts.bmBitsPixel, nullptr);
  }
  if (crop) {
    HGDIOBJ oldFrom = SelectObject(from, bitmap);
    HGDIOBJ oldTo = SelectObject(to, crop);
    // A source selected elsewhere cannot be read: no copy rather than black.
    const bool copied =
        oldFrom && oldTo &&
        BitBlt(to, 0, 0, area.right - area.left, area.bottom - area.top, from, area.left, area.top, SRCCOPY);
    // Both bitmaps leave their contexts before the crop may be deleted, as GDI does not delete a
    // bitmap that is still selected.
    if (oldFrom) SelectObject(from, oldFrom);
    if (oldTo) SelectObject(to, oldTo);
    if (!copied) {
      DeleteObject(crop);
      crop = nullptr;
    }
  }
  if (from) DeleteDC(from);
  if (to) DeleteDC(to);
  ReleaseDC(nullptr, screen);
  return crop;
}

HBITMAP copyBitmap(HBITMAP bitmap) {
  BITMAP facts;
  if (!bitmap || GetObject(bitmap, sizeof facts, &facts) == 0) return nullptr;
  return cropBitmap(bitmap, RECT{0, 0, facts.bmWidth, facts.bmHeight});
}

HPALETTE copyPalette(HPALETTE palette) {
  WORD count = 0;
  if (!palette || GetObject(palette, sizeof count, &count) == 0 || count == 0) return nullptr;
  // A LOGPALETTE takes 4 bytes and 4 more per entry: 256 entries need 1028 bytes and get 1032.
  HGLOBAL block = GlobalAlloc(GHND, (static_cast<DWORD>(count) + 2) * 4);
  if (!block) return nullptr;
  auto *logical = static_cast<LOGPALETTE *>(GlobalLock(block));
  logical->palVersion = 0x300;
  logical->palNumEntries = count;
  GetPaletteEntries(palette, 0, count, logical->palPalEntry);
  HPALETTE copy = CreatePalette(logical);
  GlobalUnlock(block);
  GlobalFree(block);
  return copy;
}

HGLOBAL copyGlobalBlock(HGLOBAL block) {
  const DWORD size = GlobalSize(block);
  if (size == 0) return nullptr;
  HGLOBAL copy = GlobalAlloc(GHND, size);
  if (!copy) return nullptr;
  std::memcpy(GlobalLock(copy), GlobalLock(block), size);
  GlobalUnlock(block);
  GlobalUnlock(copy);
  return copy;
}
