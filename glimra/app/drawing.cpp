/*
 * Puts bitmaps and packed images on a device context, for screen or printer alike. The two DIB
 * routines lock the block, find the pixels behind its header and colour table, and unlock it once
 * the transfer is done; without a block they fill the rectangle by a pattern transfer instead.
 */
#include "glimra/app/drawing.h"

#include "glimra/image/dib_model.h"

BOOL blitBitmap(HDC dc, HBITMAP bitmap, DWORD rop) {
  if (!dc || !bitmap) return FALSE;
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return FALSE;
  BITMAP size{};
  GetObject(bitmap, sizeof size, &size);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  const BOOL done = BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, memory, 0, 0, rop);
  // The memory context gets its first bitmap back before it is deleted, leaving the caller's
  // bitmap free for other contexts.
  SelectObject(memory, previous);
  DeleteDC(memory);
  return done;
}

int drawDibRows(HDC dc, int x, int y, int width, int rows, HGLOBAL dib, DWORD rop) {
  if (!dib) {
    PatBlt(dc, x, y, width, rows, rop);
    return 1;
  }
  auto *info = static_cast<BITMAPINFO *>(GlobalLock(dib));
  if (!info) return 0;
  // The colour table must hold real colours, not palette indices. The operation code plays no part
  // here, and the number of lines drawn is not reported.
  SetDIBitsToDevice(dc, x, y, width, rows, 0, 0, 0, rows, dibPixels(&info->bmiHeader), info, DIB_RGB_COLORS);
  GlobalUnlock(dib);
  return 1;
}

int stretchDib(HDC dc, int x, int y, int width, int height, HGLOBAL dib, int sx, int sy, int sw, int sh, DWORD rop) {
  if (!dib) return PatBlt(dc, x, y, width, height, rop);
  auto *info = static_cast<BITMAPINFO *>(GlobalLock(dib));
  if (!info) return 0;
  const int lines =
      StretchDIBits(dc, x, y, width, height, sx, sy, sw, sh, dibPixels(&info->bmiHeader), info, DIB_RGB_COLORS, rop);
  GlobalUnlock(dib);
  return lines;
}
