// Window geometry: frames, captions, menu bars and scroll bars around the
// client area, moving and sizing, and coordinate conversion.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

namespace {

// Works out how frame, caption, menu bar and scroll bars divide a window's outer rectangle, and
// carries out moves and size changes. frameInsets is the common base: clientInsets adds the scroll
// bars, and clientSizeOf subtracts the sum from the stored rectangle. A change is written to the
// window first, and applyGeometry then brings surface, update region, host and window procedure
// into line. Child rectangles are relative to the parent's client area, so conversions to screen
// or surface coordinates climb the parent chain.
bool hasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

int frameWidth(DWORD style, bool dialog) {
  if ((style & WS_THICKFRAME) != 0) return GetSystemMetrics(SM_CXFRAME);
  if (dialog && (style & DS_MODALFRAME) != 0) return GetSystemMetrics(SM_CXDLGFRAME);
  // WS_CAPTION includes the bits of WS_BORDER and WS_DLGFRAME, so it has to be tested before
  // either of them; a captioned window would otherwise get the dialog frame's width.
  if (hasCaption(style)) return GetSystemMetrics(SM_CXBORDER);
  if ((style & WS_DLGFRAME) != 0) return GetSystemMetrics(SM_CXDLGFRAME);
  if ((style & WS_BORDER) != 0) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

// Frame, caption and menu bar, without scroll bars.
RECT frameInsets(DWORD style, bool dialog, bool topLevel, HMENU menu, int outerWidth) {
  int f = frameWidth(style, dialog);
  RECT in{f, f, f, f};
  if (topLevel && hasCaption(style)) in.top += GetSystemMetrics(SM_CYCAPTION);
  // The menu wraps within the frame: an outer width of 300 with a frame of 4 leaves it 292.
  if (topLevel && menu != nullptr) in.top += menuBarHeight(menu, outerWidth - 2 * f);
  return in;
}

RECT frameInsetsOf(const WindowObject *w) {
  return frameInsets(w->style, w->dialog != nullptr, isTopLevel(w), w->menu, w->rect.right - w->rect.left);
}

// A copy of the surface's pixels at the new size, the overlap kept: only
// what was written is copied, the rest stays black as it was made, and a
// fresh page costs nothing until it is drawn on.
void resizeSurface(Surface &s, int width, int height) {
  if (s.width == width && s.height == height) return;
  Surface next;
  next.reset(width, height, 0);
  // Limits the copy to pixels that were written and exist in both sizes. With 100 written columns
  // and a new width of 80, right becomes 80.
  const int left = s.written.left, right = std::min(s.written.right, std::min(width, s.width));
  const int top = s.written.top, bottom = std::min(s.written.bottom, std::min(height, s.height));
  // The test of left against right keeps an empty overlap from turning into a negative length,
  // which would become huge as size_t.
  for (int y = top; y < bottom && left < right; ++y) {
    std::memcpy(&next.at(left, y), &s.at(left, y), static_cast<size_t>(right - left) * sizeof(uint32_t));
  }
  if (left < right && top < bottom) next.noteWritten({left, top, right, bottom});
  s = std::move(next);
}

WPARAM sizeKind(HWND window) {
  if (IsIconic(window)) return SIZE_MINIMIZED;
  if (IsZoomed(window)) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}

// Brings surface, update region and listeners in line with the window's
// present rectangle and frame.
void applyGeometry(HWND window, bool moved, bool redraw) {
  // Callers store the new rectangle or style before coming here. The cached clientSize still holds
  // the old size, and comparing the two shows whether the client area changed.
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return;
  SIZE before = w->clientSize;
  SIZE after = clientSizeOf(w);
  bool resized = before.cx != after.cx || before.cy != after.cy;
  w->clientSize = after;
  // A minimized window has an empty client area; skipping it here keeps its pixels for when it is
  // restored.
  if (isTopLevel(w) && !IsIconic(window)) resizeSurface(w->surface, after.cx, after.cy);
  if (resized) {
    w->update = w->update.intersected(Region::fromRect({0, 0, after.cx, after.cy}));
    if (redraw) {
      // The whole client area is redrawn if the class asks for it or if there was no area before,
      // as after being minimized. Otherwise only the gained strips are: growing from 100 by 50 to
      // 120 by 60 gives {100, 0, 120, 60} and {0, 50, 120, 60}.
      bool all = (w->cls->style & (CS_HREDRAW | CS_VREDRAW)) != 0 || before.cx == 0 || before.cy == 0;
      if (all) {
        InvalidateRect(window, nullptr, TRUE);
      } else {
        RECT right{before.cx, 0, after.cx, after.cy};
        RECT bottom{0, before.cy, after.cx, after.cy};
        InvalidateRect(window, &right, TRUE);
        InvalidateRect(window, &bottom, TRUE);
      }
    }
  }
  notifyHost(window, HOST_GEOMETRY);
  if (moved) {
    POINT p{0, 0};
    ClientToScreen(window, &p);
    // A top-level window reports the screen position of its client area, a child its place in the
    // parent.
    if (!isTopLevel(w)) p = {w->rect.left, w->rect.top};
    SendMessage(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
  }
  // The WM_MOVE handler may have destroyed the window, so it is looked up again before WM_SIZE.
  if (resized && liveWindow(window) != nullptr) {
    SendMessage(window, WM_SIZE, sizeKind(window),
                MAKELPARAM(static_cast<WORD>(after.cx), static_cast<WORD>(after.cy)));
  }
}

}  // namespace

namespace {

std::vector<int> menuItemWidths(HMENU menu) {
  auto &menus = windowSystem().menus;
  auto it = menus.find(menu);
  if (it == menus.end()) return {};
  int unitX = 0;
  int unitY = 0;
  measureFontUnits(&unitX, &unitY);
  std::vector<int> widths;
  for (const MenuItemRecord &item : it->second->items) {
    // An ampersand marks the shortcut letter and takes no room. "&File" with a unit of 8 counts
    // four characters plus two units of padding, 48 in all.
    int chars = static_cast<int>(std::count_if(item.text.begin(), item.text.end(), [](char c) { return c != '&'; }));
    widths.push_back(chars * unitX + 2 * unitX);
  }
  return widths;
}

}  // namespace

// Wraps items as a line of text would: widths 48, 48 and 64 in a bar of 100 take two lines. An
// unknown menu has no height, while a known one without items still takes one line.
int menuBarHeight(HMENU menu, int outerWidth) {
  auto &menus = windowSystem().menus;
  if (menus.find(menu) == menus.end()) return 0;
  int lines = 1;
  int x = 0;
  for (int width : menuItemWidths(menu)) {
    // The test for x above zero lets an item wider than the bar stay on its line instead of
    // leaving an empty one before it.
    if (x > 0 && x + width > outerWidth) {
      ++lines;
      x = 0;
    }
    x += width;
  }
  return lines * GetSystemMetrics(SM_CYMENU);
}

int narrowestOuterWidth(const WindowObject *w) {
  if (!isTopLevel(w)) return 0;
  // A dialog's caption is its only text the desktop draws.
  if (w->dialog != nullptr) return w->captionWidth;
  if (w->menu == nullptr) return 0;
  std::vector<int> widths = menuItemWidths(w->menu);
  // The line is at least as wide as all items together, so at the resulting outer width
  // menuBarHeight needs a single line.
  int line = std::max(w->menuBarWidth, std::accumulate(widths.begin(), widths.end(), 0));
  return line + 2 * frameWidth(w->style, w->dialog != nullptr);
}

// Scroll bars add to the right and bottom only, so showing one never shifts the client origin.
RECT clientInsets(const WindowObject *w) {
  RECT in = frameInsetsOf(w);
  if (w->vscroll.shown) in.right += GetSystemMetrics(SM_CXVSCROLL);
  if (w->hscroll.shown) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return in;
}

SIZE clientSizeOf(const WindowObject *w) {
  // A minimized window has no client area, whatever its stored rectangle says.
  if ((w->style & WS_MINIMIZE) != 0) return {0, 0};
  RECT in = clientInsets(w);
  LONG cx = w->rect.right - w->rect.left - in.left - in.right;
  LONG cy = w->rect.bottom - w->rect.top - in.top - in.bottom;
  return {std::max<LONG>(cx, 0), std::max<LONG>(cy, 0)};
}

// The width must be settled first, because the menu bar's height depends on it. The side frames do
// not depend on the menu, so the first call passes none. Room for 200 with sides of 4 gives 208,
// or 250 if the narrowest width is 250. Scroll bars are not included.
SIZE outerSizeForRoom(const WindowObject *w, int roomWidth, int roomHeight) {
  bool dialog = w->dialog != nullptr;
  RECT sides = frameInsets(w->style, dialog, isTopLevel(w), nullptr, 0);
  int outerWidth = std::max<int>(roomWidth + sides.left + sides.right, narrowestOuterWidth(w));
  RECT in = frameInsets(w->style, dialog, isTopLevel(w), w->menu, outerWidth);
  return {outerWidth, roomHeight + in.top + in.bottom};
}

RECT outerRectFor(const RECT &client, DWORD style, HMENU menu, int outerWidthForMenu) {
  // The frame is reckoned as a dialog's, so DS_MODALFRAME counts here, unlike in AdjustWindowRect.
  RECT in = frameInsets(style, true, (style & WS_CHILD) == 0, menu, outerWidthForMenu);
  return {client.left - in.left, client.top - in.top, client.right + in.right, client.bottom + in.bottom};
}

// Position of the client area on the top-level window's surface, whose origin is {0, 0}. Each
// child level adds its rectangle's corner and its own insets: a child at (10, 20) with insets of 1
// starts at (11, 21).
POINT surfaceOriginOf(HWND window) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr || isTopLevel(w)) return {0, 0};
  POINT p = surfaceOriginOf(w->parent);
  RECT in = clientInsets(w);
  return {p.x + w->rect.left + in.left, p.y + w->rect.top + in.top};
}

Region drawableRegionOf(HWND window) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return {};
  POINT o = surfaceOriginOf(window);
  SIZE s = clientSizeOf(w);
  Region own = Region::fromRect({o.x, o.y, o.x + s.cx, o.y + s.cy});
  if (isTopLevel(w)) return own;
  // Clipping against each ancestor in turn keeps a child from drawing outside any of them.
  // Siblings are not subtracted.
  return own.intersected(drawableRegionOf(w->parent));
}

void clientAreaChanged(HWND window) { applyGeometry(window, false, true); }

// Internal: sizing from ShowWindow and the host.
void setOuterRect(HWND window, const RECT &r, bool redraw) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return;
  // Compared before the rectangle is overwritten. normalRect is left alone here, unlike in
  // SetWindowPos.
  bool moved = r.left != w->rect.left || r.top != w->rect.top;
  w->rect = r;
  applyGeometry(window, moved, redraw);
}

}  // namespace glimra::platform

using namespace glimra::platform;

// The second argument, the window to insert after, is ignored; the stacking order does not change
// here.
BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return FALSE;
  RECT r = w->rect;
  if ((flags & SWP_NOMOVE) == 0) {
    // Moving keeps the size: {10, 10, 110, 60} moved to (30, 40) becomes {30, 40, 130, 90}. The
    // sizing step below then starts from the moved corner.
    r = {x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
  }
  if ((flags & SWP_NOSIZE) == 0) {
    // A menu bar that wraps hides part of the client; the desktop's would
    // fold its items away instead.
    r.right = r.left + std::max({width, 0, narrowestOuterWidth(w)});
    r.bottom = r.top + std::max(height, 0);
  }
  RECT old = w->rect;
  bool moved = r.left != old.left || r.top != old.top;
  w->rect = r;
  // normalRect follows only while the window is neither minimized nor maximized, so it goes on
  // holding the normal placement.
  if (isTopLevel(w) && !IsIconic(window) && !IsZoomed(window)) w->normalRect = r;
  if (!isTopLevel(w) && (flags & SWP_NOREDRAW) == 0) {
    // The parent has to repaint both the area the child left and the one it now covers.
    InvalidateRect(w->parent, &old, TRUE);
    InvalidateRect(w->parent, &r, TRUE);
  }
  applyGeometry(window, moved, (flags & SWP_NOREDRAW) == 0);
  if ((flags & SWP_SHOWWINDOW) != 0) ShowWindow(window, (flags & SWP_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW);
  if ((flags & SWP_HIDEWINDOW) != 0) ShowWindow(window, SW_HIDE);
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetClientRect(HWND window, RECT *r) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr || r == nullptr) return FALSE;
  SIZE s = clientSizeOf(w);
  *r = {0, 0, s.cx, s.cy};
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT *r) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr || r == nullptr) return FALSE;
  *r = w->rect;
  // ClientToScreen calls back into this function for the parent, so the two climb together until a
  // top-level window, whose rectangle is already in screen coordinates.
  if (!isTopLevel(w)) {
    POINT p{0, 0};
    ClientToScreen(w->parent, &p);
    *r = {r->left + p.x, r->top + p.y, r->right + p.x, r->bottom + p.y};
  }
  return TRUE;
}

BOOL AdjustWindowRect(RECT *r, DWORD style, BOOL hasMenu) {
  if (r == nullptr) return FALSE;
  bool topLevel = (style & WS_CHILD) == 0;
  // Follows CreateWindow, which gives every window that is neither child nor popup a caption.
  if (topLevel && (style & WS_POPUP) == 0) style |= WS_CAPTION;
  RECT in = frameInsets(style, false, topLevel, nullptr, 0);
  // No menu is at hand to measure, so the bar is taken to be one line high.
  if (topLevel && hasMenu) in.top += GetSystemMetrics(SM_CYMENU);
  *r = {r->left - in.left, r->top - in.top, r->right + in.right, r->bottom + in.bottom};
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT *p) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr || p == nullptr) return FALSE;
  RECT outer{};
  GetWindowRect(window, &outer);
  RECT in = clientInsets(w);
  p->x += outer.left + in.left;
  p->y += outer.top + in.top;
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT *p) {
  POINT origin{0, 0};
  // Converting the client origin to screen coordinates gives the offset to subtract: with the
  // origin at (100, 80), the screen point (130, 95) becomes (30, 15). On failure the caller's
  // point is unchanged.
  if (p == nullptr || !ClientToScreen(window, &origin)) return FALSE;
  p->x -= origin.x;
  p->y -= origin.y;
  return TRUE;
}
