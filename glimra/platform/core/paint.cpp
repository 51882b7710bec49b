// Update regions, paint and window contexts, presentation to the host, and
// scrolling of a client area's pixels.
#include <algorithm>
#include <cstring>

#include "glimra/platform/core/device_context.h"
#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

// area is in client coordinates of window, while the host is given the top-level window and its
// surface coordinates. For a child whose origin is (10, 40), the area 0, 0, 50, 20 goes out as 10,
// 40, 60, 60.
void presentWindow(HWND window, const RECT &area) {
  WindowSystem &ws = windowSystem();
  if (ws.host == nullptr || ws.host->present == nullptr) return;
  HWND top = topLevelOf(window);
  if (top == nullptr) return;
  POINT o = surfaceOriginOf(window);
  RECT r{area.left + o.x, area.top + o.y, area.right + o.x, area.bottom + o.y};
  ws.host->present(top, r);
}

// Only what was drawn since the last showing goes out: showing makes the
// desktop wake the loop, which would otherwise show it all again, forever.
void presentOpenContexts() {
  WindowSystem &ws = windowSystem();
  if (ws.host == nullptr || ws.host->present == nullptr) return;
  std::vector<HWND> shown;
  for (const OpenContext &c : ws.contexts) {
    HWND top = topLevelOf(c.window);
    // Several contexts may draw on one top-level surface; it is shown once.
    if (top == nullptr || std::find(shown.begin(), shown.end(), top) != shown.end()) continue;
    shown.push_back(top);
    Surface::Area drawn = liveWindow(top)->surface.takeChanged();
    if (!drawn.empty()) ws.host->present(top, {drawn.left, drawn.top, drawn.right, drawn.bottom});
  }
}

// Marks what lies beneath a vanished or moved window for repainting. The screen area is shifted
// into each window's client coordinates, and InvalidateRect drops whatever falls outside.
void invalidateUncovered(HWND gone, const RECT &screenArea) {
  std::vector<HWND> tops = windowSystem().topLevels;
  for (HWND top : tops) {
    if (top == gone || !isShownOnScreen(top) || IsIconic(top)) continue;
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    RECT local{screenArea.left - origin.x, screenArea.top - origin.y, screenArea.right - origin.x,
               screenArea.bottom - origin.y};
    InvalidateRect(top, &local, TRUE);
  }
}

}  // namespace glimra::platform

using namespace glimra::platform;

namespace {

RECT clientRectOf(const WindowObject *w) {
  SIZE s = clientSizeOf(w);
  return {0, 0, s.cx, s.cy};
}

// A window has no pixels of its own: the context draws on the top-level window's surface, with its
// origin moved and its clip limited to the window's drawable region. offset counts from the client
// corner. The record in contexts is what closeContext and WindowFromDC search.
HDC openContext(HWND window, POINT offset) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return nullptr;
  WindowObject *top = liveWindow(topLevelOf(window));
  POINT o = surfaceOriginOf(window);
  HDC dc = createSurfaceDC(&top->surface, {o.x + offset.x, o.y + offset.y}, drawableRegionOf(window), window);
  if (dc != nullptr) windowSystem().contexts.push_back({dc, window});
  return dc;
}

// A null window accepts the context whoever owns it; a context that is not recorded is left alone
// and answers false.
bool closeContext(HWND window, HDC dc) {
  auto &contexts = windowSystem().contexts;
  auto it = std::find_if(contexts.begin(), contexts.end(),
                         [&](const OpenContext &c) { return c.dc == dc && (window == nullptr || c.window == window); });
  if (it == contexts.end()) return false;
  // Copied first, since erasing the record ends the iterator.
  HWND owner = it->window;
  contexts.erase(it);
  destroySurfaceDC(dc);
  // The window may have been destroyed while its context was open; then nothing is shown.
  if (WindowObject *w = liveWindow(owner)) {
    presentWindow(owner, clientRectOf(w));
    if (isTopLevel(w)) w->surface.takeChanged();  // all of it was shown
  }
  return true;
}

// Moves the area into each child's client coordinates and clips it there. For a child at (20, 30)
// without insets, 0, 0, 100, 100 becomes -20, -30, 80, 70 before clipping. InvalidateRect calls
// back here, so deeper descendants are reached too.
void invalidateChildren(WindowObject *w, const RECT &area, BOOL erase) {
  for (HWND child : w->children) {
    WindowObject *c = liveWindow(child);
    if (c == nullptr) continue;
    RECT in = clientInsets(c);
    LONG dx = c->rect.left + in.left;
    LONG dy = c->rect.top + in.top;
    RECT local{area.left - dx, area.top - dy, area.right - dx, area.bottom - dy};
    RECT clipped = rectIntersection(local, clientRectOf(c));
    if (!rectIsEmpty(clipped)) InvalidateRect(child, &clipped, erase);
  }
}

// Copies the pixels of from to to (same size), inside the surface.
void movePixels(Surface &s, const RECT &from, const RECT &to) {
  int width = from.right - from.left;
  int height = from.bottom - from.top;
  if (width <= 0 || height <= 0) return;
  // The two areas usually overlap when scrolling, so the pixels go through a copy; moving rows
  // directly could overwrite some not yet read.
  std::vector<uint32_t> copy(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    std::memcpy(&copy[static_cast<size_t>(y) * width], &s.at(from.left, from.top + y), width * sizeof(uint32_t));
  }
  for (int y = 0; y < height; ++y) {
    std::memcpy(&s.at(to.left, to.top + y), &copy[static_cast<size_t>(y) * width], width * sizeof(uint32_t));
  }
  s.noteWritten({to.left, to.top, to.right, to.bottom});
}

}  // namespace

BOOL InvalidateRect(HWND window, const RECT *r, BOOL erase) {
  if (window == nullptr) {
    std::vector<HWND> tops = windowSystem().topLevels;
    for (HWND top : tops) InvalidateRect(top, nullptr, erase);
    return TRUE;
  }
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return FALSE;
  RECT client = clientRectOf(w);
  RECT area = r != nullptr ? rectIntersection(*r, client) : client;
  // An area wholly outside the client area is a success that marks nothing.
  if (rectIsEmpty(area)) return TRUE;
  w->update.unite(area);
  // The flag is only ever set here: a later call without erase does not cancel an earlier request.
  if (erase) w->eraseNeeded = true;
  // Wakes WaitMessage, as a paint message can now be made from the region.
  noteArrival();
  invalidateChildren(w, area, erase);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT *r) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return FALSE;
  if (r == nullptr) {
    w->update = Region();
  } else {
    w->update.subtract(*r);
  }
  // With nothing left to paint, a pending erase is dropped as well.
  if (w->update.empty()) w->eraseNeeded = false;
  return TRUE;
}

// Only reports: the region stays as it is, so the paint message remains due.
BOOL GetUpdateRect(HWND window, RECT *r, BOOL) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return FALSE;
  if (r != nullptr) *r = w->update.boundingBox();
  return w->update.empty() ? FALSE : TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT *ps) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr || ps == nullptr) return nullptr;
  Region update = w->update;
  bool erase = w->eraseNeeded;
  // Emptied before any drawing, so that areas invalidated while painting collect afresh and bring
  // another WM_PAINT.
  w->update = Region();
  w->eraseNeeded = false;
  HDC dc = openContext(window, {0, 0});
  if (dc == nullptr) return nullptr;
  POINT o = surfaceOriginOf(window);
  // The update region is in client coordinates and the clip in surface coordinates, hence the
  // shift.
  setSurfaceDCClip(dc, update.offset(o.x, o.y).intersected(drawableRegionOf(window)));
  ps->hdc = dc;
  // One box around all parts: 0, 0, 10, 10 and 90, 90, 100, 100 give 0, 0, 100, 100, though
  // drawing stays clipped to the parts.
  ps->rcPaint = update.boundingBox();
  ps->fErase = FALSE;
  // fErase is TRUE only when an erase was due and the procedure answered 0, which leaves the
  // background to the painting code.
  if (erase) ps->fErase = SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0 ? FALSE : TRUE;
  return dc;
}

// Closing the context is also what shows the finished drawing.
BOOL EndPaint(HWND window, const PAINTSTRUCT *ps) {
  if (ps == nullptr) return FALSE;
  return closeContext(window, ps->hdc) ? TRUE : FALSE;
}

HDC GetDC(HWND window) {
  if (window == nullptr) {
    Surface &screen = screenSurface();
    HDC dc = createSurfaceDC(&screen, {0, 0}, Region::fromRect({0, 0, screen.width, screen.height}), nullptr);
    // Recorded with a null window, so ReleaseDC with a null window finds it.
    if (dc != nullptr) windowSystem().contexts.push_back({dc, nullptr});
    return dc;
  }
  return openContext(window, {0, 0});
}

// Moves the origin back by the insets, so that (0, 0) is the window's outer corner: insets of 4
// and 24 shift it by -4, -24.
HDC GetWindowDC(HWND window) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return nullptr;
  RECT in = clientInsets(w);
  return openContext(window, {-in.left, -in.top});
}

int ReleaseDC(HWND window, HDC dc) { return closeContext(window, dc) ? 1 : 0; }

BOOL GdiFlush() {
  presentOpenContexts();
  WindowSystem &ws = windowSystem();
  if (ws.host != nullptr && ws.host->showNow != nullptr) ws.host->showNow();
  return TRUE;
}

// Null for a screen context as well as for an unknown one.
HWND WindowFromDC(HDC dc) {
  for (const OpenContext &c : windowSystem().contexts) {
    if (c.dc == dc) return c.window;
  }
  return nullptr;
}

// Moves pixels, carries pending updates along and invalidates the strip left behind. In a client
// area of 100 by 100 with dy = -10, rows 10 to 100 move to 0 to 90, and rows 90 to 100 are to be
// painted anew.
void ScrollWindow(HWND window, int dx, int dy, const RECT *scroll, const RECT *clip) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return;
  RECT client = clientRectOf(w);
  RECT area = scroll != nullptr ? rectIntersection(*scroll, client) : client;
  RECT limit = clip != nullptr ? rectIntersection(area, *clip) : area;
  if (rectIsEmpty(limit)) return;
  RECT to = rectIntersection({area.left + dx, area.top + dy, area.right + dx, area.bottom + dy}, limit);
  // Worked back from the clipped target, so both have the same size and the source stays inside
  // the scrolled area.
  RECT from{to.left - dx, to.top - dy, to.right - dx, to.bottom - dy};
  WindowObject *top = liveWindow(topLevelOf(window));
  POINT o = surfaceOriginOf(window);
  if (!rectIsEmpty(to) && !IsIconic(topLevelOf(window))) {
    movePixels(top->surface, {from.left + o.x, from.top + o.y, from.right + o.x, from.bottom + o.y},
               {to.left + o.x, to.top + o.y, to.right + o.x, to.bottom + o.y});
  }
  // Stale pixels moved too, so their update area must follow: pending rows 50 to 60 become 40 to
  // 50 for dy = -10. Parts outside the scrolled area stay, and parts moved out of it are dropped.
  Region inside = w->update.intersected(Region::fromRect(area));
  w->update =
      w->update.subtracted(Region::fromRect(area)).united(inside.offset(dx, dy).intersected(Region::fromRect(area)));
  Region uncovered = Region::fromRect(limit).subtracted(Region::fromRect(to));
  for (const RECT &r : uncovered.rects()) InvalidateRect(window, &r, TRUE);
  presentWindow(window, limit);
}

// Calls the procedure at once, ahead of anything queued. A window that is not shown keeps its
// region for later.
BOOL UpdateWindow(HWND window) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return FALSE;
  if (!w->update.empty() && isShownOnScreen(window)) SendMessage(window, WM_PAINT, 0, 0);
  return TRUE;
}
