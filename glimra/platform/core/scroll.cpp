// Scroll bars of a window: ranges, positions, and the client area they take.
#include <algorithm>

#include "glimra/platform/core/window_system.h"

using namespace glimra::platform;

namespace {

// Answers null for a dead window and for a bar other than the two single ones, SB_BOTH included,
// so callers need just one check.
ScrollBarState *barOf(HWND window, int bar) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return nullptr;
  if (bar == SB_HORZ) return &w->hscroll;
  if (bar == SB_VERT) return &w->vscroll;
  return nullptr;
}

// std::clamp needs its low bound first, so a reversed range is put in order: with min 100 and max
// 0, position 120 becomes 100.
int clampToRange(const ScrollBarState &s, int pos) {
  return std::clamp(pos, std::min(s.min, s.max), std::max(s.min, s.max));
}

// Shows or hides a bar; the client area changes with it.
void setShown(HWND window, int bar, bool shown) {
  WindowObject *w = liveWindow(window);
  ScrollBarState *s = barOf(window, bar);
  // A non-null s also proves w non-null, since barOf looks up the same window. An unchanged state
  // returns here, sparing a needless client area change.
  if (s == nullptr || s->shown == shown) return;
  s->shown = shown;
  DWORD bit = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
  // The style bit must agree with shown before clientAreaChanged runs.
  w->style = shown ? (w->style | bit) : (w->style & ~bit);
  clientAreaChanged(window);
}

}  // namespace

BOOL SetScrollRange(HWND window, int bar, int min, int max, BOOL) {
  ScrollBarState *s = barOf(window, bar);
  if (s == nullptr) return FALSE;
  s->min = min;
  s->max = max;
  s->pos = clampToRange(*s, s->pos);
  setShown(window, bar, min != max);
  // Notifies even when visibility stayed the same, since the range or position may have moved.
  notifyHost(window, HOST_SCROLLBARS);
  return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, int *min, int *max) {
  ScrollBarState *s = barOf(window, bar);
  if (s == nullptr) return FALSE;
  if (min != nullptr) *min = s->min;
  if (max != nullptr) *max = s->max;
  return TRUE;
}

int SetScrollPos(HWND window, int bar, int pos, BOOL) {
  ScrollBarState *s = barOf(window, bar);
  // This 0 looks the same as a previous position of 0.
  if (s == nullptr) return 0;
  int previous = s->pos;
  s->pos = clampToRange(*s, pos);
  notifyHost(window, HOST_SCROLLBARS);
  return previous;
}

int GetScrollPos(HWND window, int bar) {
  ScrollBarState *s = barOf(window, bar);
  return s == nullptr ? 0 : s->pos;
}

void ShowScrollBar(HWND window, int bar, BOOL show) {
  if (bar == SB_BOTH) {
    ShowScrollBar(window, SB_HORZ, show);
    ShowScrollBar(window, SB_VERT, show);
    return;
  }
  setShown(window, bar, show != FALSE);
  notifyHost(window, HOST_SCROLLBARS);
}
