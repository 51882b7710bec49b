#include "glimra/app/selection.h"

#include <cstdio>
#include <utility>

namespace {

void invertOutline(HDC dc, const SelectionRect &s) {
  PatBlt(dc, s.left, s.top, s.right - s.left, 1, DSTINVERT);
  PatBlt(dc, s.left, s.bottom, 1, s.top - s.bottom, DSTINVERT);
  PatBlt(dc, s.right - 1, s.top, 1, s.bottom - s.top, DSTINVERT);
  PatBlt(dc, s.right, s.bottom - 1, s.left - s.right, 1, DSTINVERT);
}

// The label is written white on black into a monochrome bitmap, whose
// white then inverts the picture under it.
void invertLabel(HDC dc, const SelectionRect &s) {
  char label[32];
  const int length = std::snprintf(label, sizeof label, "%dx%d", s.right - s.left, s.bottom - s.top);
  const DWORD extent = GetTextExtent(dc, label, length);
  const int width = LOWORD(extent);
  const int height = HIWORD(extent);
  const int x = (s.left + s.right - width) / 2;
  const int y = (s.top + s.bottom - height) / 2;

  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  HBITMAP bitmap = CreateBitmap(width, height, 1, 1, nullptr);
  if (bitmap) {
    SetTextColor(memory, RGB(255, 255, 255));
    SetBkColor(memory, RGB(0, 0, 0));
    HGDIOBJ previous = SelectObject(memory, bitmap);
    ExtTextOut(memory, 0, 0, 0, nullptr, label, static_cast<UINT>(length), nullptr);
    BitBlt(dc, x, y, width, height, memory, 0, 0, SRCINVERT);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
}

}  // namespace

void drawSelection(HDC dc) {
  if (selectionIsEmpty()) return;
  invertOutline(dc, viewer.selection);
  invertLabel(dc, viewer.selection);
}

void normalizeRect(SelectionRect *r) {
  if (r->right < r->left) std::swap(r->left, r->right);
  if (r->bottom < r->top) std::swap(r->top, r->bottom);
}

void trackSelection(HWND window, int16_t x, int16_t y) {
  HDC dc = GetDC(window);
  SetCapture(window);
  const int scrollX = GetScrollPos(window, SB_HORZ);
  const int scrollY = GetScrollPos(window, SB_VERT);
  SetWindowOrg(dc, scrollX, scrollY);
  drawSelection(dc);
  const auto anchorX = static_cast<int16_t>(x + scrollX);
  const auto anchorY = static_cast<int16_t>(y + scrollY);
  viewer.selection = {anchorX, anchorY, anchorX, anchorY};

  for (;;) {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
      // A window that lost the capture, or a desktop that has gone, ends it.
      if (GetCapture() != window || !WaitMessage()) break;
      continue;
    }
    drawSelection(dc);
    const LPARAM at = msg.lParam;
    viewer.selection = {anchorX, anchorY, static_cast<int16_t>(static_cast<int16_t>(LOWORD(at)) + scrollX),
                 static_cast<int16_t>(static_cast<int16_t>(HIWORD(at)) + scrollY)};
    normalizeRect(&viewer.selection);
    drawSelection(dc);
    if (msg.message == WM_LBUTTONUP) break;
  }
  ReleaseCapture();
  ReleaseDC(window, dc);
}
