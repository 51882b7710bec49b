// The list box: a column of texts (kept sorted when asked), one selected
// entry, a vertical scroll bar of its own, and selection by mouse and keys.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "glimra/platform/core/gdi.h"
#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

namespace {

constexpr COLORREF kSelectionColour = RGB(0, 0, 128);
constexpr COLORREF kBarColour = RGB(192, 192, 192);

// Dereferences without a check, so call it only while the window is live and after WM_CREATE has
// made its state.
ListBoxState &listOf(HWND window) { return *liveWindow(window)->listBox; }

DWORD styleOf(HWND window) { return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)); }

int rowHeight() {
  int unitX = 0;
  int unitY = 0;
  measureFontUnits(&unitX, &unitY);
  return unitY;
}

int count(HWND window) { return static_cast<int>(listOf(window).items.size()); }

int inset(HWND window) { return listOf(window).bordered ? 1 : 0; }

RECT clientOf(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r;
}

// Counts whole rows only, and reports one even for a tiny box so that paging still moves. A client
// 102 high with a border and rows of 16 gives (102 - 2) / 16 = 6.
int visibleRows(HWND window) {
  RECT r = clientOf(window);
  return std::max<int>((r.bottom - 2 * inset(window)) / rowHeight(), 1);
}

bool barShown(HWND window) { return listOf(window).scrollBar && count(window) > visibleRows(window); }

int barWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// The bar's track between its two arrow boxes, and the thumb on it.
struct BarLayout {
  RECT up;
  RECT down;
  RECT thumb;
  int trackTop;
  int trackLength;
  int thumbLength;
};

// The largest first row that still fills the box: 20 entries with 6 visible give 14. It is 0 when
// everything fits.
int maxTop(HWND window) { return std::max(count(window) - visibleRows(window), 0); }

BarLayout barLayout(HWND window) {
  RECT r = clientOf(window);
  int b = inset(window);
  int left = r.right - b - barWidth();
  // Each arrow box takes at most a third of the height, which leaves room for a track in a short
  // box.
  int arrow = std::min(barWidth(), static_cast<int>((r.bottom - 2 * b) / 3));
  BarLayout bar{};
  bar.up = {left, b, r.right - b, b + arrow};
  bar.down = {left, r.bottom - b - arrow, r.right - b, r.bottom - b};
  bar.trackTop = bar.up.bottom;
  bar.trackLength = std::max<int>(bar.down.top - bar.up.bottom, 1);
  int n = std::max(count(window), 1);
  // The thumb's share of the track equals the visible share of the entries: a track of 100 with 6
  // of 20 rows visible gives 30.
  bar.thumbLength = std::clamp(bar.trackLength * visibleRows(window) / n, 6, bar.trackLength);
  int range = maxTop(window);
  // Maps the first row onto the thumb's free travel; dragThumb does the reverse. With a track of
  // 100, a thumb of 30 and range 14, top 7 gives 70 * 7 / 14 = 35. A range of 0 must not reach the
  // division.
  int offset = range == 0 ? 0 : (bar.trackLength - bar.thumbLength) * listOf(window).top / range;
  bar.thumb = {left, bar.trackTop + offset, r.right - b, bar.trackTop + offset + bar.thumbLength};
  return bar;
}

void redraw(HWND window) {
  // While redrawing is switched off, changes neither invalidate the window nor reach the host.
  // WM_SETREDRAW calls this function after setting the flag, so switching it on shows everything
  // that changed meanwhile.
  if (!listOf(window).redraw) return;
  InvalidateRect(window, nullptr, FALSE);
  notifyHost(window, HOST_CONTROLS);
}

void scrollTo(HWND window, int top) {
  ListBoxState &l = listOf(window);
  // Callers may pass a row beyond either end, such as top - 1 at the first row; the clamp keeps
  // top between 0 and maxTop.
  int next = std::clamp(top, 0, maxTop(window));
  if (next == l.top) return;
  l.top = next;
  redraw(window);
}

// Scrolls by the least amount: an entry above the view becomes the first row, one below it the
// last. With 6 rows visible from 0, entry 9 moves top to 9 - 6 + 1 = 4.
void showEntry(HWND window, int index) {
  ListBoxState &l = listOf(window);
  if (index < l.top) scrollTo(window, index);
  if (index >= l.top + visibleRows(window)) scrollTo(window, index - visibleRows(window) + 1);
}

bool lessWithoutCase(const std::string &a, const std::string &b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }

int addEntry(HWND window, const char *text) {
  ListBoxState &l = listOf(window);
  std::string entry = text != nullptr ? text : "";
  auto at = l.items.end();
  // The binary search relies on the entries already being in this order. upper_bound places a new
  // entry after those that compare equal, so they stay in order of arrival.
  if ((styleOf(window) & LBS_SORT) != 0) at = std::upper_bound(l.items.begin(), l.items.end(), entry, lessWithoutCase);
  // The index must be taken before the insert, which invalidates the iterator.
  int index = static_cast<int>(at - l.items.begin());
  l.items.insert(at, entry);
  // Keeps the selection on the same text when the new entry lands at or before it. With no
  // selection the value is -1, below every index, and stays as it is.
  if (l.selected >= index) ++l.selected;
  redraw(window);
  return index;
}

// The first entry after start (wrapping round) that begins with prefix.
int findPrefix(HWND window, int start, const char *prefix) {
  int n = count(window);
  if (prefix == nullptr || n == 0) return static_cast<int>(LB_ERR);
  size_t length = std::strlen(prefix);
  for (int step = 1; step <= n; ++step) {
    // The search begins just after start and looks at start itself last: with 5 entries and start
    // 3 the order is 4, 0, 1, 2, 3. A negative start begins at entry 0.
    int i = ((start < 0 ? -1 : start) + step) % n;
    if (strncasecmp(listOf(window).items[static_cast<size_t>(i)].c_str(), prefix, length) == 0) return i;
  }
  return static_cast<int>(LB_ERR);
}

// An index out of range clears the selection. The parent is not told here; choose and
// reportListChosen do that for the user's own choices.
void select(HWND window, int index) {
  ListBoxState &l = listOf(window);
  l.selected = index >= 0 && index < count(window) ? index : -1;
  if (l.selected >= 0) showEntry(window, l.selected);
  redraw(window);
}

// Selects by the user's hand: the parent hears of a change when the box
// notifies.
void choose(HWND window, int index) {
  int next = std::clamp(index, 0, std::max(count(window) - 1, 0));
  if (count(window) == 0) return;
  // Must be worked out before select overwrites the old selection.
  bool change = next != listOf(window).selected;
  select(window, next);
  // Sent after the selection is stored, so a parent that asks for it while handling the notice
  // gets the new entry.
  if (change && (styleOf(window) & LBS_NOTIFY) != 0) notifyParent(window, LBN_SELCHANGE);
}

int copyEntry(HWND window, WPARAM index, LPARAM out) {
  // The index is unsigned, so a negative one passed by a caller becomes huge and is refused here.
  if (index >= static_cast<WPARAM>(count(window)) || out == 0) return static_cast<int>(LB_ERR);
  const std::string &entry = listOf(window).items[index];
  // Copies the terminator too, so the buffer needs one byte more than LB_GETTEXTLEN reports. The
  // returned length leaves the terminator out.
  std::memcpy(reinterpret_cast<char *>(out), entry.c_str(), entry.size() + 1);
  return static_cast<int>(entry.size());
}

POINT pointOf(LPARAM lParam) {
  // Going through short keeps the sign: during capture the pointer may be left of or above the
  // window, and 0xFFFF must read as -1, not 65535.
  return {static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))),
          static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam)))};
}

bool within(const RECT &r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

void dragThumb(HWND window, int y) {
  BarLayout bar = barLayout(window);
  int travel = bar.trackLength - bar.thumbLength;
  // A thumb that fills the track has nowhere to go, and the division below needs a travel above
  // zero.
  if (travel <= 0) return;
  int offset = std::clamp(y - listOf(window).thumbGrab - bar.trackTop, 0, travel);
  // Adding half the travel rounds to the nearest row. With travel 70 and maxTop 14, offset 33
  // gives (462 + 35) / 70 = 7, where plain division would give 6.
  scrollTo(window, (offset * maxTop(window) + travel / 2) / travel);
}

void pressBar(HWND window, POINT p) {
  BarLayout bar = barLayout(window);
  int top = listOf(window).top;
  if (within(bar.up, p)) {
    scrollTo(window, top - 1);
  } else if (within(bar.down, p)) {
    scrollTo(window, top + 1);
  } else if (p.y < bar.thumb.top) {
    // A press on the track between an arrow and the thumb moves by one page of whole rows.
    scrollTo(window, top - visibleRows(window));
  } else if (p.y >= bar.thumb.bottom) {
    scrollTo(window, top + visibleRows(window));
  } else {
    // Remembers how far below the thumb's top edge it was gripped, so it doesn't jump to the
    // pointer when dragged. A value of 0 or more also tells WM_MOUSEMOVE that a drag is under way.
    listOf(window).thumbGrab = p.y - bar.thumb.top;
  }
}

int rowAt(HWND window, POINT p) {
  int row = (p.y - inset(window)) / rowHeight();
  // Integer division rounds towards zero, so a point 3 pixels above the rows would count as row 0;
  // it is set to -1 instead. The result can lie outside the list, and callers check or clamp it.
  if (p.y < inset(window)) row = -1;
  return listOf(window).top + row;
}

void pressMouse(HWND window, UINT message, LPARAM lParam) {
  SetFocus(window);
  POINT p = pointOf(lParam);
  if (barShown(window) && p.x >= clientOf(window).right - inset(window) - barWidth()) {
    pressBar(window, p);
    // Capture keeps the moves coming when the pointer leaves the box, and WM_MOUSEMOVE ignores
    // moves without it.
    SetCapture(window);
    return;
  }
  int row = rowAt(window, p);
  if (row < 0 || row >= count(window)) return;
  choose(window, row);
  SetCapture(window);
  // By now choose has selected the row, so the parent hears of any change before it hears of the
  // double click.
  if (message == WM_LBUTTONDBLCLK && (styleOf(window) & LBS_NOTIFY) != 0) notifyParent(window, LBN_DBLCLK);
}

void pressKey(HWND window, UINT key) {
  // This is -1 when nothing is selected. Down then chooses entry 0, and Up asks for -2, which
  // choose clamps to 0 as well.
  int at = listOf(window).selected;
  int page = visibleRows(window);
  switch (key) {
    case VK_UP:
      choose(window, at - 1);
      break;
    case VK_DOWN:
      choose(window, at + 1);
      break;
    case VK_PRIOR:
      choose(window, at - page);
      break;
    case VK_NEXT:
      choose(window, at + page);
      break;
    case VK_HOME:
      choose(window, 0);
      break;
    case VK_END:
      choose(window, count(window) - 1);
      break;
    default:
      break;
  }
}

void fillRect(HDC dc, const RECT &r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void paintBar(HWND window, HDC dc) {
  BarLayout bar = barLayout(window);
  // Fills the whole strip as track first; the arrow boxes and the thumb are then drawn over it.
  fillRect(dc, {bar.up.left, bar.up.top, bar.down.right, bar.down.bottom}, RGB(224, 224, 224));
  for (const RECT &box : {bar.up, bar.down, bar.thumb}) {
    fillRect(dc, box, kBarColour);
    drawControlFrame(dc, box);
  }
}

void paint(HWND window) {
  ListBoxState &l = listOf(window);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT r = clientOf(window);
  fillRect(dc, r, RGB(255, 255, 255));
  int b = inset(window);
  int right = r.right - b - (barShown(window) ? barWidth() : 0);
  int h = rowHeight();
  SetBkMode(dc, TRANSPARENT);
  // Unlike visibleRows, this also draws a last row that only partly fits; its bottom is then cut
  // off at the border.
  for (int i = l.top; i < count(window) && (i - l.top) * h < r.bottom - 2 * b; ++i) {
    RECT row{b, b + (i - l.top) * h, right, b + (i - l.top + 1) * h};
    row.bottom = std::min(row.bottom, r.bottom - b);
    bool marked = i == l.selected;
    if (marked) fillRect(dc, row, kSelectionColour);
    SetTextColor(dc, marked ? RGB(255, 255, 255) : RGB(0, 0, 0));
    RECT text{row.left + 2, row.top, row.right, row.bottom};
    const std::string &entry = l.items[static_cast<size_t>(i)];
    // DT_NOPREFIX shows an ampersand in an entry as it is, not as an underline mark.
    DrawText(dc, entry.c_str(), static_cast<int>(entry.size()), &text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (barShown(window)) paintBar(window, dc);
  // The frame comes after the white fill, which covers the border's pixels too.
  if (l.bordered) drawControlFrame(dc, r);
  EndPaint(window, &ps);
}

// Returns the index at which the last name was placed, or LB_ERR when the folder can't be listed
// or yields no names.
LRESULT listDirectory(HWND window, WPARAM attribute, LPARAM pattern) {
  std::vector<std::string> names;
  if (!listFolder(reinterpret_cast<const char *>(pattern), static_cast<UINT>(attribute), &names)) return LB_ERR;
  LRESULT last = LB_ERR;
  for (const std::string &name : names) last = addEntry(window, name.c_str());
  return last;
}

LRESULT listBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowObject *w = liveWindow(window);
  switch (message) {
    case WM_CREATE: {
      w->listBox = std::make_unique<ListBoxState>();
      // Both flags must be read before the style bits are cleared below, since nothing else
      // remembers them.
      w->listBox->bordered = (w->style & WS_BORDER) != 0;
      w->listBox->scrollBar = (w->style & WS_VSCROLL) != 0;
      // Border and bar are drawn inside, so the whole rectangle is client.
      SetWindowLong(window, GWL_STYLE, static_cast<LONG>(w->style & ~(WS_BORDER | WS_VSCROLL)));
      return 0;
    }
    case WM_PAINT:
      paint(window);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, because paint fills the whole client area itself.
      return 1;
    case WM_SETREDRAW:
      w->listBox->redraw = wParam != 0;
      redraw(window);
      return 0;
    case LB_ADDSTRING:
      return addEntry(window, reinterpret_cast<const char *>(lParam));
    case LB_DELETESTRING: {
      if (wParam >= static_cast<WPARAM>(count(window))) return LB_ERR;
      auto index = static_cast<int>(wParam);
      w->listBox->items.erase(w->listBox->items.begin() + index);
      // The order of the two tests is harmless because -1 is never above an index. Deleting entry
      // 2 while 4 is selected leaves 3 selected, which is the same text.
      if (w->listBox->selected == index) w->listBox->selected = -1;
      if (w->listBox->selected > index) --w->listBox->selected;
      // With fewer entries the old first row may lie past the new maxTop, which would leave blank
      // rows at the end.
      w->listBox->top = std::min(w->listBox->top, maxTop(window));
      redraw(window);
      return count(window);
    }
    case LB_RESETCONTENT:
      w->listBox->items.clear();
      w->listBox->selected = -1;
      w->listBox->top = 0;
      redraw(window);
      return 0;
    case LB_SETCURSEL:
      // The cast keeps -1 negative, so passing it clears the selection, and the reply is then
      // LB_ERR.
      select(window, static_cast<int>(static_cast<intptr_t>(wParam)));
      return w->listBox->selected < 0 ? LB_ERR : w->listBox->selected;
    case LB_GETCURSEL:
      return w->listBox->selected < 0 ? LB_ERR : w->listBox->selected;
    case LB_GETTEXT:
      return copyEntry(window, wParam, lParam);
    case LB_GETTEXTLEN:
      return wParam < static_cast<WPARAM>(count(window)) ? static_cast<LRESULT>(w->listBox->items[wParam].size())
                                                         : LB_ERR;
    case LB_GETCOUNT:
      return count(window);
    case LB_FINDSTRING:
      return findPrefix(window, static_cast<int>(static_cast<intptr_t>(wParam)),
                        reinterpret_cast<const char *>(lParam));
    case LB_SELECTSTRING: {
      int found =
          findPrefix(window, static_cast<int>(static_cast<intptr_t>(wParam)), reinterpret_cast<const char *>(lParam));
      // When nothing matches, the present selection stays.
      if (found >= 0) select(window, found);
      return found;
    }
    case LB_DIR:
      return listDirectory(window, wParam, lParam);
    case LB_GETTOPINDEX:
      return w->listBox->top;
    case LB_SETTOPINDEX:
      scrollTo(window, static_cast<int>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      pressMouse(window, message, lParam);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() != window) return 0;
      if (w->listBox->thumbGrab >= 0) {
        dragThumb(window, pointOf(lParam).y);
      } else if ((wParam & MK_LBUTTON) != 0) {
        int row =
            std::clamp(rowAt(window, pointOf(lParam)), w->listBox->top, w->listBox->top + visibleRows(window) - 1);
        if (row < count(window)) choose(window, row);
      }
      return 0;
    case WM_LBUTTONUP:
      // Ends a thumb drag, so that later moves are no longer taken for one.
      w->listBox->thumbGrab = -1;
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_KEYDOWN:
      pressKey(window, static_cast<UINT>(wParam));
      return 0;
    case WM_CHAR: {
      char typed[2] = {static_cast<char>(wParam), '\0'};
      // The search starts after the selected entry, so typing the same letter again steps through
      // the entries that begin with it and then wraps round.
      int found = findPrefix(window, w->listBox->selected, typed);
      if (found >= 0) choose(window, found);
      return 0;
    }
    case WM_GETDLGCODE:
      // Asks a dialog to leave arrow keys and characters to the box instead of using them for
      // moving between controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      redraw(window);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

void registerListBoxClass() {
  WNDCLASS wc{};
  // Without this style a second quick click would arrive as another WM_LBUTTONDOWN, and LBN_DBLCLK
  // would never be reported from the mouse.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = listBoxProc;
  wc.lpszClassName = LISTBOX_CLASS;
  RegisterClass(&wc);
}

}  // namespace glimra::platform

using namespace glimra::platform;

// Takes a choice that was made outside the box's own mouse and key handling. It stores the
// selection first and then posts the notices, the change before the double click; an unknown
// control or index is ignored.
void glimra::platform::reportListChosen(HWND control, int index, bool doubleClick) {
  WindowObject *w = liveWindow(control);
  if (w == nullptr || w->listBox == nullptr || index < 0 || index >= count(control)) return;
  bool change = index != w->listBox->selected;
  select(control, index);
  if ((styleOf(control) & LBS_NOTIFY) == 0) return;
  if (change) postNotification(control, LBN_SELCHANGE);
  if (doubleClick) postNotification(control, LBN_DBLCLK);
}
