#include "glimra/app/scroll_ranges.h"

#include <algorithm>
#include <cstdint>

#include "glimra/app/viewer_state.h"

namespace {

// Setting a range can send a size message that asks for the ranges again.
uint16_t scrollRangeDepth;

// Showing a bar shrinks the client area, which can only show further bars;
// two passes settle it, the bound is for safety.
constexpr int kMaxPasses = 4;

}  // namespace

void clientSizeWithoutScrollBars(HWND window, RECT *r) {
  // No window (glimra-tool) has no client area; GetClientRect leaves r alone.
  *r = RECT{};
  GetClientRect(window, r);
  int low = 0;
  int high = 0;
  GetScrollRange(window, SB_HORZ, &low, &high);
  if (low != high) r->bottom += GetSystemMetrics(SM_CYHSCROLL);
  GetScrollRange(window, SB_VERT, &low, &high);
  if (low != high) r->right += GetSystemMetrics(SM_CXVSCROLL);
}

void updateScrollRanges(HWND window) {
  if (scrollRangeDepth != 0) return;
  ++scrollRangeDepth;
  RECT r;
  clientSizeWithoutScrollBars(window, &r);
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    const LONG width = r.right - r.left;
    const LONG height = r.bottom - r.top;
    const int vertical = std::max<LONG>(0, viewer.shownHeight - height);
    const int horizontal = std::max<LONG>(0, viewer.shownWidth - width);
    if (GetScrollPos(window, SB_VERT) > vertical || GetScrollPos(window, SB_HORZ) > horizontal) {
      InvalidateRect(window, nullptr, TRUE);
    }
    SetScrollRange(window, SB_VERT, 0, vertical, TRUE);
    SetScrollRange(window, SB_HORZ, 0, horizontal, TRUE);
    GetClientRect(window, &r);
    if (r.right - r.left == width && r.bottom - r.top == height) break;
  }
  --scrollRangeDepth;
}
