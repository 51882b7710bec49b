// The edit field: one line of text, a caret and a selection, typed into
// from the keyboard and placed with the mouse.
#include <algorithm>
#include <string>

#include "glimra/platform/core/gdi.h"
#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

namespace {

// Scrolling, hit testing and painting share this inset; if one of them used another value, clicks
// and the caret would drift away from the drawn text.
constexpr int kTextInset = 2;
constexpr COLORREF kSelectionColour = RGB(0, 0, 128);

// Nothing is checked here: the window must be live and past WM_CREATE, where editProc makes the
// EditState.
EditState &editOf(HWND window) { return *liveWindow(window)->edit; }

// The window title is the text itself; anchor and caret are byte offsets into it, so code that
// sets the title must also bring them back into range.
std::string &textOf(HWND window) { return liveWindow(window)->title; }

int textLength(HWND window) { return static_cast<int>(textOf(window).size()); }

int selectionLow(const EditState &e) { return std::min(e.anchor, e.caret); }
int selectionHigh(const EditState &e) { return std::max(e.anchor, e.caret); }

int widthOf(HDC dc, const std::string &text, int count) {
  return count <= 0 ? 0 : LOWORD(GetTextExtent(dc, text.c_str(), count));
}

// Keeps the caret inside the visible part of the field.
void scrollToCaret(HWND window) {
  EditState &e = editOf(window);
  RECT r{};
  GetClientRect(window, &r);
  // At least 1, so that a field narrower than its two insets still gives a usable width.
  int room = std::max<int>(r.right - 2 * kTextInset, 1);
  HDC dc = GetDC(window);
  int caretX = widthOf(dc, textOf(window), e.caret);
  ReleaseDC(window, dc);
  // Scrolls just far enough to put the caret at the right end: with room 96, caretX 150 and
  // scrollX 0 the new scrollX is 54.
  if (caretX - e.scrollX > room) e.scrollX = caretX - room;
  // Going left, a third of the room is left before the caret so that some preceding text shows:
  // with room 96, scrollX 54 and caretX 40 it becomes 40 - 32 = 8.
  if (caretX < e.scrollX) e.scrollX = std::max(caretX - room / 3, 0);
}

// Common end of text and selection changes. It sends no EN_CHANGE because mere caret moves pass
// through here too; callers that altered the text notify the parent themselves.
void changed(HWND window) {
  scrollToCaret(window);
  InvalidateRect(window, nullptr, FALSE);
  notifyHost(window, HOST_CONTROLS);
}

// The anchor may lie on either side of the caret. Clamping lets callers pass a position one step
// outside the text, as pressKey does at both ends.
void setSelection(HWND window, int anchor, int caret) {
  EditState &e = editOf(window);
  int length = textLength(window);
  e.anchor = std::clamp(anchor, 0, length);
  e.caret = std::clamp(caret, 0, length);
  changed(window);
}

// Replaces the selection by text; false (nothing changed) when the result
// would pass the limit.
bool replaceSelection(HWND window, const std::string &text) {
  EditState &e = editOf(window);
  int low = selectionLow(e);
  int high = selectionHigh(e);
  std::string &value = textOf(window);
  // The selected characters are given back before the new ones count: 10 characters with 4
  // selected and 1 typed make 7, so a full field can still be typed over.
  if (static_cast<int>(value.size()) - (high - low) + static_cast<int>(text.size()) > e.limit) return false;
  value.replace(static_cast<size_t>(low), static_cast<size_t>(high - low), text);
  e.anchor = e.caret = low + static_cast<int>(text.size());
  changed(window);
  // Comes last, so that a parent reading the field in response finds text and caret already in
  // step.
  notifyParent(window, EN_CHANGE);
  return true;
}

void typeCharacter(HWND window, char c) {
  EditState &e = editOf(window);
  if (c == '\b') {
    // With nothing selected, backspace first selects the character before the caret and then
    // deletes it like any selection; at position 0 the selection stays empty and nothing is sent.
    if (e.anchor == e.caret && e.caret > 0) e.anchor = e.caret - 1;
    if (e.anchor != e.caret) replaceSelection(window, "");
    return;
  }
  // The cast matters where char is signed: bytes from 0x80 up would be negative and be dropped as
  // control characters.
  if (static_cast<unsigned char>(c) < ' ') return;
  if (!replaceSelection(window, std::string(1, c))) MessageBeep(0);
}

void pressKey(HWND window, UINT key) {
  EditState &e = editOf(window);
  bool extend = GetKeyState(VK_SHIFT) < 0;
  int caret = e.caret;
  switch (key) {
    case VK_LEFT:
      // Without Shift an existing selection collapses to its near end instead of moving the caret:
      // anchor 2 and caret 5 give 2 here and 5 for VK_RIGHT. With Shift the caret goes to 4 and
      // the anchor stays.
      caret = extend || e.anchor == e.caret ? caret - 1 : selectionLow(e);
      break;
    case VK_RIGHT:
      caret = extend || e.anchor == e.caret ? caret + 1 : selectionHigh(e);
      break;
    case VK_HOME:
      caret = 0;
      break;
    case VK_END:
      caret = textLength(window);
      break;
    case VK_DELETE:
      if (e.anchor == e.caret && e.caret < textLength(window)) e.anchor = e.caret + 1;
      if (e.anchor != e.caret) replaceSelection(window, "");
      // Must not reach setSelection below: replaceSelection has already placed the caret, and the
      // local copy still holds the position from before the deletion.
      return;
    default:
      return;
  }
  setSelection(window, extend ? e.anchor : caret, caret);
}

// The character index nearest to a client x.
int indexAt(HWND window, int x) {
  const std::string &text = textOf(window);
  HDC dc = GetDC(window);
  int target = x - kTextInset + editOf(window).scrollX;
  int best = 0;
  for (int i = 1; i <= static_cast<int>(text.size()); ++i) {
    int before = widthOf(dc, text, i - 1);
    int after = widthOf(dc, text, i);
    // The last character whose midpoint is reached wins. With 6-pixel characters the midpoints are
    // 3, 9 and 15, so target 8 gives index 1 and 9 gives 2; a target left of the text gives 0, one
    // far right the length.
    if (target >= (before + after) / 2) best = i;
  }
  ReleaseDC(window, dc);
  return best;
}

void paint(HWND window) {
  EditState &e = editOf(window);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT r{};
  GetClientRect(window, &r);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &r, white);
  DeleteObject(white);
  if (e.bordered) drawControlFrame(dc, r);
  const std::string &text = textOf(window);
  bool focused = GetFocus() == window;
  // Centres one line of text: a client height of 24 and a text height of 10 give y = 7, and the
  // selection bar and caret end at 24 - 7 = 17.
  int y = (r.bottom - HIWORD(GetTextExtent(dc, "X", 1))) / 2;
  int x = kTextInset - e.scrollX;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, IsWindowEnabled(window) ? RGB(0, 0, 0) : RGB(128, 128, 128));
  TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
  int low = selectionLow(e);
  int high = selectionHigh(e);
  // The whole text is already drawn, so the selected part is covered by a bar and written again in
  // white at the offset of its first character.
  if (focused && low != high) {
    int left = x + widthOf(dc, text, low);
    RECT marked{left, y, x + widthOf(dc, text, high), r.bottom - y};
    HBRUSH blue = CreateSolidBrush(kSelectionColour);
    FillRect(dc, &marked, blue);
    DeleteObject(blue);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOut(dc, left, y, text.c_str() + low, high - low);
  }
  // The caret is only painted pixels, so moving it or changing the focus needs a repaint of the
  // field.
  if (focused) {
    int caretX = x + widthOf(dc, text, e.caret);
    RECT caret{caretX, y, caretX + 1, r.bottom - y};
    FillRect(dc, &caret, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  EndPaint(window, &ps);
}

LRESULT editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowObject *w = liveWindow(window);
  switch (message) {
    case WM_CREATE: {
      w->edit = std::make_unique<EditState>();
      // Remembered before the style bit is cleared below, since paint could not learn of the
      // border from the style afterwards.
      w->edit->bordered = (w->style & WS_BORDER) != 0;
      // The field draws its own border, so the whole rectangle is its client.
      if (w->edit->bordered) SetWindowLong(window, GWL_STYLE, static_cast<LONG>(w->style & ~WS_BORDER));
      return 0;
    }
    case WM_PAINT:
      paint(window);
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased, because paint fills the whole client area itself.
      return 1;
    case WM_SETTEXT: {
      DefWindowProc(window, message, wParam, lParam);
      // Offsets into the former text could lie past the end of the new one, so selection and
      // scrolling restart at 0 before the repaint.
      w->edit->anchor = w->edit->caret = 0;
      w->edit->scrollX = 0;
      changed(window);
      notifyParent(window, EN_CHANGE);
      return TRUE;
    }
    case WM_CHAR:
      typeCharacter(window, static_cast<char>(wParam));
      return 0;
    case WM_KEYDOWN:
      pressKey(window, static_cast<UINT>(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(window);
      SetCapture(window);
      // Read as signed, because during capture the mouse can be left of the client area: 0xFFFB
      // must mean -5, not 65531.
      int at = indexAt(window, static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))));
      setSelection(window, (wParam & MK_SHIFT) != 0 ? w->edit->anchor : at, at);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (GetCapture() == window) {
        setSelection(window, w->edit->anchor,
                     indexAt(window, static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam)))));
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case EM_GETSEL:
      return MAKELONG(static_cast<WORD>(selectionLow(*w->edit)), static_cast<WORD>(selectionHigh(*w->edit)));
    case EM_SETSEL: {
      // The start is signed and the end unsigned: a start of -1 drops the selection at the caret,
      // while 0 with an end of 0xFFFF is clamped to the length and selects the whole text.
      auto start = static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam)));
      int end = HIWORD(static_cast<uintptr_t>(lParam));
      if (start < 0) {
        setSelection(window, w->edit->caret, w->edit->caret);
      } else {
        setSelection(window, start, end);
      }
      return 0;
    }
    case EM_LIMITTEXT:
      w->edit->limit = wParam == 0 ? EDIT_DEFAULT_LIMIT : static_cast<int>(wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return w->edit->limit;
    case WM_GETDLGCODE:
      // Keeps a dialog from using the arrow keys to move the focus between its controls.
      return DLGC_WANTCHARS | DLGC_WANTARROWS;
    // Caret, selection bar and text colour depend on focus and enabled state, so each of these
    // messages needs a repaint.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      InvalidateRect(window, nullptr, FALSE);
      notifyHost(window, HOST_CONTROLS);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

void registerEditClass() {
  WNDCLASS wc{};
  wc.lpfnWndProc = editProc;
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.lpszClassName = EDIT_CLASS;
  RegisterClass(&wc);
}

}  // namespace glimra::platform

using namespace glimra::platform;

void glimra::platform::reportEditChanged(HWND control, const char *text, int selectionStart, int selectionEnd) {
  WindowObject *w = liveWindow(control);
  if (w == nullptr || w->edit == nullptr || text == nullptr) return;
  std::string next(text);
  // Text that is too long is cut to the limit here, whereas replaceSelection refuses it whole.
  if (static_cast<int>(next.size()) > w->edit->limit) next.resize(static_cast<size_t>(w->edit->limit));
  bool textChanged = next != w->title;
  w->title = next;
  // Follows the title assignment, since the positions are clamped to the length of the new text.
  setSelection(control, selectionStart, selectionEnd);
  if (textChanged) postNotification(control, EN_CHANGE);
}
