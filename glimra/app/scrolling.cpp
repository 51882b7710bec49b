/*
 * Turns scroll codes into moves of a bar's position and of the client pixels. Keys are only
 * translated here and posted as scroll messages; scrollMainWindow does the moving, with scrollStep
 * supplying the distance.
 */
#include "glimra/app/scrolling.h"

#include <algorithm>

namespace {

struct ScrollKey {
  UINT key;
  UINT message;
  UINT code;
};

constexpr ScrollKey kScrollKeys[] = {
    {VK_PRIOR, WM_VSCROLL, SB_PAGEUP},    {VK_NEXT, WM_VSCROLL, SB_PAGEDOWN}, {VK_HOME, WM_HSCROLL, SB_PAGELEFT},
    {VK_END, WM_HSCROLL, SB_PAGERIGHT},   {VK_LEFT, WM_HSCROLL, SB_LINELEFT}, {VK_UP, WM_VSCROLL, SB_LINEUP},
    {VK_RIGHT, WM_HSCROLL, SB_LINERIGHT}, {VK_DOWN, WM_VSCROLL, SB_LINEDOWN},
};

}  // namespace

// The + 1 keeps a step from being zero in a tiny window. With an extent of 320, a line is 21 and a
// page 161.
int scrollStep(UINT code, int extent, int thumb, int position) {
  switch (code) {
    case SB_LINEUP:
      return -(extent / 16 + 1);
    case SB_LINEDOWN:
      return extent / 16 + 1;
    case SB_PAGEUP:
      return -(extent / 2 + 1);
    case SB_PAGEDOWN:
      return extent / 2 + 1;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return thumb - position;
    default:
      return 0;
  }
}

void scrollMainWindow(HWND window, int bar, UINT code, int thumb) {
  int low = 0;
  int high = 0;
  GetScrollRange(window, bar, &low, &high);
  const int position = GetScrollPos(window, bar);
  RECT client;
  GetClientRect(window, &client);
  const int extent = bar == SB_HORZ ? client.right - client.left : client.bottom - client.top;
  // At position 95 in a range of 0 to 100, a step of 21 gives 116, held to 100, so the pixels move
  // by only 5.
  const int next = std::clamp(position + scrollStep(code, extent, thumb, position), low, high);
  if (next == position) return;
  if (bar == SB_HORZ) {
    // A growing position moves the picture the other way, hence position - next.
    ScrollWindow(window, position - next, 0, nullptr, nullptr);
  } else {
    ScrollWindow(window, 0, position - next, nullptr, nullptr);
  }
  SetScrollPos(window, bar, next, TRUE);
}

bool postScrollForKey(HWND window, UINT virtualKey, bool released) {
  for (const ScrollKey &k : kScrollKeys) {
    if (k.key != virtualKey) continue;
    // SB_ENDSCROLL falls to scrollStep's default of 0, so a release moves nothing.
    PostMessage(window, k.message, released ? SB_ENDSCROLL : k.code, 0);
    return true;
  }
  return false;
}
