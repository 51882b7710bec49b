#include "glimra/app/selection.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "glimra/app/scrolling.h"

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

namespace {

// A pointer past an edge of the client scrolls the view a line that way
// (the outline is off meanwhile, and the strip uncovered is painted without
// it); answers whether the view moved.
bool scrollTowards(HWND window, int x, int y) {
  RECT client;
  GetClientRect(window, &client);
  const int beforeX = GetScrollPos(window, SB_HORZ);
  const int beforeY = GetScrollPos(window, SB_VERT);
  if (x < 0) scrollMainWindow(window, SB_HORZ, SB_LINELEFT, 0);
  if (x > client.right) scrollMainWindow(window, SB_HORZ, SB_LINERIGHT, 0);
  if (y < 0) scrollMainWindow(window, SB_VERT, SB_LINEUP, 0);
  if (y > client.bottom) scrollMainWindow(window, SB_VERT, SB_LINEDOWN, 0);
  if (GetScrollPos(window, SB_HORZ) == beforeX && GetScrollPos(window, SB_VERT) == beforeY) return false;
  const SelectionRect kept = viewer.selection;
  clearSelection();
  UpdateWindow(window);
  viewer.selection = kept;
  return true;
}

// The pointer held to the client, so that the selection ends where the user
// can see it, never under a scroll bar.
int16_t within(int16_t value, LONG limit) { return static_cast<int16_t>(std::clamp<LONG>(value, 0, limit)); }

}  // namespace

void trackSelection(HWND window, int16_t x, int16_t y) {
  HDC dc = GetDC(window);
  SetCapture(window);
  int scrollX = GetScrollPos(window, SB_HORZ);
  int scrollY = GetScrollPos(window, SB_VERT);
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
    const auto atX = static_cast<int16_t>(LOWORD(msg.lParam));
    const auto atY = static_cast<int16_t>(HIWORD(msg.lParam));
    if (scrollTowards(window, atX, atY)) {
      scrollX = GetScrollPos(window, SB_HORZ);
      scrollY = GetScrollPos(window, SB_VERT);
      SetWindowOrg(dc, scrollX, scrollY);
    }
    RECT client;
    GetClientRect(window, &client);
    viewer.selection = {anchorX, anchorY, static_cast<int16_t>(within(atX, client.right) + scrollX),
                        static_cast<int16_t>(within(atY, client.bottom) + scrollY)};
    normalizeRect(&viewer.selection);
    drawSelection(dc);
    if (msg.message == WM_LBUTTONUP) break;
  }
  ReleaseCapture();
  ReleaseDC(window, dc);
}
