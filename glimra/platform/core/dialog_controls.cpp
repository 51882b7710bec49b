// The control classes of dialogs: buttons (push, default push, check boxes,
// radio buttons) and statics (texts, icons, filled rectangles).
#include <string>

#include "glimra/platform/core/gdi.h"
#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

namespace {

constexpr COLORREF faceColour = RGB(192, 192, 192);
constexpr COLORREF greyText = RGB(128, 128, 128);
constexpr int markSize = 12;

// The low four style bits hold the kind of a button or static. Their meaning depends on the window
// class.
DWORD kindOf(HWND window) { return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)) & 0x0F; }

std::string textOf(HWND window) {
  WindowObject *w = liveWindow(window);
  return w == nullptr ? std::string() : w->title;
}

void fill(HDC dc, const RECT &r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Draws one ring per pixel of thickness, each inside the last. Right and bottom edges are
// exclusive, so thickness 2 on 0..10 blackens pixels 0, 1, 8 and 9.
void frame(HDC dc, const RECT &r, int thickness) {
  for (int i = 0; i < thickness; ++i) {
    RECT in{r.left + i, r.top + i, r.right - i, r.bottom - i};
    fill(dc, {in.left, in.top, in.right, in.top + 1}, 0);
    fill(dc, {in.left, in.bottom - 1, in.right, in.bottom}, 0);
    fill(dc, {in.left, in.top, in.left + 1, in.bottom}, 0);
    fill(dc, {in.right - 1, in.top, in.right, in.bottom}, 0);
  }
}

// The rectangle is a copy because DrawText takes a writable one. The background mode is
// transparent so that the text does not paint over what lies beneath.
void writeText(HDC dc, HWND window, RECT r, UINT format) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, IsWindowEnabled(window) ? RGB(0, 0, 0) : greyText);
  std::string text = textOf(window);
  DrawText(dc, text.c_str(), -1, &r, format);
}

void drawPushButton(HWND window, HDC dc, const RECT &r) {
  WindowObject *w = liveWindow(window);
  fill(dc, r, w->pressed ? RGB(128, 128, 128) : faceColour);
  frame(dc, r, kindOf(window) == BS_DEFPUSHBUTTON ? 2 : 1);
  if (GetFocus() == window) {
    RECT focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    frame(dc, focus, 1);
    fill(dc, {focus.left + 1, focus.top + 1, focus.right - 1, focus.bottom - 1},
         w->pressed ? RGB(128, 128, 128) : faceColour);
  }
  // The text comes last, since the fills above would cover it.
  writeText(dc, window, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void drawMarkButton(HWND window, HDC dc, const RECT &r) {
  WindowObject *w = liveWindow(window);
  bool leftText = (w->style & BS_LEFTTEXT) != 0;
  // Centres the mark vertically: in a button 20 high it starts at (20 - 12) / 2 = 4.
  int top = (r.top + r.bottom - markSize) / 2;
  int left = leftText ? r.right - markSize : r.left;
  RECT box{left, top, left + markSize, top + markSize};
  fill(dc, r, RGB(255, 255, 255));
  frame(dc, box, 1);
  if (w->checkState != 0) {
    // In the box of 12 pixels an inset of 4 leaves a 4 x 4 dot for radio buttons, and an inset of
    // 3 leaves a 6 x 6 mark for check boxes.
    int inset = kindOf(window) == BS_RADIOBUTTON || kindOf(window) == BS_AUTORADIOBUTTON ? 4 : 3;
    fill(dc, {box.left + inset, box.top + inset, box.right - inset, box.bottom - inset}, 0);
  }
  RECT text = leftText ? RECT{r.left, r.top, left - 4, r.bottom} : RECT{box.right + 4, r.top, r.right, r.bottom};
  writeText(dc, window, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

bool isAutoRadio(HWND window) { return kindOf(window) == BS_AUTORADIOBUTTON; }

// Unchecks the other automatic radio buttons of the button's group.
void uncheckGroup(HWND button) {
  std::vector<HWND> siblings = childWindows(GetParent(button));
  size_t at = 0;
  while (at < siblings.size() && siblings[at] != button) ++at;
  // A group begins at the nearest sibling with WS_GROUP at or before the button, or at the first
  // child if there is none. It ends before the next WS_GROUP. With the style on siblings 0 and 3,
  // a button at 2 covers 0 to 2.
  size_t first = at;
  while (first > 0 && (GetWindowLong(siblings[first], GWL_STYLE) & WS_GROUP) == 0) --first;
  for (size_t i = first; i < siblings.size(); ++i) {
    if (i > first && (GetWindowLong(siblings[i], GWL_STYLE) & WS_GROUP) != 0) break;
    if (siblings[i] != button && isAutoRadio(siblings[i])) SendMessage(siblings[i], BM_SETCHECK, 0, 0);
  }
}

// Automatic kinds change their check state before the parent hears of the click, so its WM_COMMAND
// handler reads the new state. The other kinds leave the change to the parent. A disabled button
// ignores the click, even when it comes from BM_CLICK.
void click(HWND window) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr || !IsWindowEnabled(window)) return;
  DWORD kind = kindOf(window);
  if (kind == BS_AUTOCHECKBOX) SendMessage(window, BM_SETCHECK, w->checkState == 0 ? 1 : 0, 0);
  if (kind == BS_AUTORADIOBUTTON) {
    SendMessage(window, BM_SETCHECK, 1, 0);
    uncheckGroup(window);
  }
  SendMessage(GetParent(window), WM_COMMAND, static_cast<WPARAM>(w->id), MAKELPARAM(0, BN_CLICKED));
}

bool inside(HWND window, LPARAM lParam) {
  RECT r{};
  GetClientRect(window, &r);
  // The coordinates are signed 16-bit values. While the mouse is captured it can be left of or
  // above the button, and 0xFFFF must then read as -1.
  auto x = static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam)));
  auto y = static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam)));
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void setPressed(HWND window, bool pressed) {
  WindowObject *w = liveWindow(window);
  // Mouse moves arrive in great number during a drag, and this test keeps them from repainting the
  // button when nothing changed.
  if (w->pressed == pressed) return;
  w->pressed = pressed;
  InvalidateRect(window, nullptr, FALSE);
  notifyHost(window, HOST_CONTROLS);
}

LRESULT buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowObject *w = liveWindow(window);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r{};
      GetClientRect(window, &r);
      DWORD kind = kindOf(window);
      if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
        drawPushButton(window, dc, r);
      } else {
        drawMarkButton(window, dc, r);
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased, because painting fills the whole client area anyway.
      return 1;
    case WM_LBUTTONDOWN:
    // The second press of a fast pair arrives as a double click and is treated as an ordinary
    // press, so both clicks count.
    case WM_LBUTTONDBLCLK:
      SetCapture(window);
      SetFocus(window);
      setPressed(window, true);
      return 0;
    case WM_MOUSEMOVE:
      // While the button holds the capture, dragging off it shows it released and dragging back
      // shows it pressed again.
      if (GetCapture() == window) setPressed(window, inside(window, lParam));
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == window) {
        ReleaseCapture();
        // The state is read before it is cleared: only a release over the button is a click. The
        // button is shown released before click runs, because the parent's handler may take long
        // or open a dialog.
        bool hit = w->pressed;
        setPressed(window, false);
        if (hit) click(window);
      }
      return 0;
    case BM_CLICK:
      click(window);
      return 0;
    case BM_GETCHECK:
      return w->checkState;
    case BM_SETCHECK:
      w->checkState = static_cast<UINT>(wParam);
      InvalidateRect(window, nullptr, FALSE);
      notifyHost(window, HOST_CONTROLS);
      return 0;
    case BM_GETSTATE:
      // The check state occupies the low bits, 4 means pressed and 8 focused. A checked box that
      // is pressed and has the focus answers 1 + 4 + 8 = 13.
      return w->checkState | (w->pressed ? 4 : 0) | (GetFocus() == window ? 8 : 0);
    case BM_SETSTATE:
      setPressed(window, wParam != 0);
      return 0;
    case BM_SETSTYLE:
      // Only the low 16 bits belong to the button; the high ones hold window styles such as
      // WS_VISIBLE and WS_TABSTOP and must survive.
      w->style = (w->style & ~0xFFFFu) | LOWORD(wParam);
      if (lParam) InvalidateRect(window, nullptr, FALSE);
      notifyHost(window, HOST_CONTROLS);
      return 0;
    case WM_GETDLGCODE: {
      DWORD kind = kindOf(window);
      if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    }
    case WM_SETTEXT: {
      // The default handling stores the new text, and the repaint afterwards picks it up.
      LRESULT r = DefWindowProc(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, FALSE);
      return r;
    }
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

// Used for icons without pixel data, which are drawn as a framed square with a letter. Ids without
// a case of their own get a plain grey square.
void drawSystemIcon(HDC dc, const IconObject &icon, int x, int y) {
  COLORREF colour = RGB(192, 192, 192);
  const char *mark = "";
  switch (icon.systemId) {
    case 32513:
      colour = RGB(255, 0, 0);
      mark = "X";
      break;
    case 32514:
      colour = RGB(0, 0, 255);
      mark = "?";
      break;
    case 32515:
      colour = RGB(255, 255, 0);
      mark = "!";
      break;
    case 32516:
      colour = RGB(0, 0, 255);
      mark = "i";
      break;
    default:
      break;
  }
  RECT r{x, y, x + icon.width, y + icon.height};
  fill(dc, r, colour);
  frame(dc, r, 1);
  SetBkMode(dc, TRANSPARENT);
  // White would be hard to read on the yellow square, so that one gets a black mark.
  SetTextColor(dc, icon.systemId == 32515 ? RGB(0, 0, 0) : RGB(255, 255, 255));
  DrawText(dc, mark, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Transparent pixels keep what the dialog drew beneath.
void drawPixelIcon(HDC dc, const IconObject &icon, int x, int y) {
  for (int row = 0; row < icon.height; ++row) {
    for (int col = 0; col < icon.width; ++col) {
      uint32_t p = icon.pixels[static_cast<size_t>(row) * icon.width + col];
      // A nonzero high byte marks a transparent pixel, the reverse of the usual alpha. The rest is
      // red, green, blue from high to low: 0x00FF8000 is drawn as RGB(255, 128, 0).
      if ((p & 0xFF000000u) != 0) continue;
      fill(dc, {x + col, y + row, x + col + 1, y + row + 1},
           RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>((p >> 8) & 0xFF), static_cast<BYTE>(p & 0xFF)));
    }
  }
}

void drawStatic(HWND window, HDC dc) {
  WindowObject *w = liveWindow(window);
  RECT r{};
  GetClientRect(window, &r);
  DWORD kind = kindOf(window);
  switch (kind) {
    case SS_BLACKRECT:
      fill(dc, r, RGB(0, 0, 0));
      return;
    case SS_GRAYRECT:
      fill(dc, r, RGB(128, 128, 128));
      return;
    case SS_WHITERECT:
      fill(dc, r, RGB(255, 255, 255));
      return;
    case SS_ICON: {
      auto *icon = static_cast<IconObject *>(w->icon);
      if (icon == nullptr) return;
      if (icon->pixels.empty()) {
        drawSystemIcon(dc, *icon, 0, 0);
      } else {
        drawPixelIcon(dc, *icon, 0, 0);
      }
      return;
    }
    default:
      break;
  }
  // Static texts wrap at the right edge. Unless SS_NOPREFIX is set, an ampersand underlines the
  // letter after it.
  UINT format = DT_WORDBREAK | ((w->style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0);
  if (kind == SS_CENTER) format |= DT_CENTER;
  if (kind == SS_RIGHT) format |= DT_RIGHT;
  writeText(dc, window, r, format);
}

LRESULT staticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowObject *w = liveWindow(window);
  switch (message) {
    case WM_CREATE:
      if (kindOf(window) == SS_ICON) {
        // The title of an icon static names the icon resource to load from the instance that
        // created the window.
        if (!w->title.empty()) w->icon = LoadIcon(w->instance, w->title.c_str());
        if (w->icon != nullptr) {
          auto *icon = static_cast<IconObject *>(w->icon);
          // The control takes the size of its icon, whatever size it was created with. If no icon
          // was loaded, the given size stays.
          w->rect.right = w->rect.left + icon->width;
          w->rect.bottom = w->rect.top + icon->height;
        }
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      drawStatic(window, dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Nothing is erased here, so the dialog's background stays visible around texts and
      // transparent icon pixels.
      return 1;
    case WM_SETTEXT: {
      // Texts and icons are drawn over the dialog's background, so the
      // dialog erases beneath them first.
      LRESULT r = DefWindowProc(window, message, wParam, lParam);
      // The control's rectangle is in the parent's client coordinates, so it can be passed to the
      // parent as it is.
      InvalidateRect(GetParent(window), &w->rect, TRUE);
      return r;
    }
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

bool isPushButton(HWND window) {
  // The class must be checked first, because the same low style bits mean something else
  // elsewhere: 0 and 1 are also SS_LEFT and SS_CENTER.
  if (std::string(windowClassName(window)) != BUTTON_CLASS) return false;
  DWORD kind = kindOf(window);
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

void drawControlFrame(HDC dc, const RECT &r) { frame(dc, r, 1); }

// The parent handles the notification before this returns, so its handler may already have changed
// or destroyed the control.
void notifyParent(HWND control, UINT code) {
  SendMessage(GetParent(control), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(control)),
              MAKELPARAM(0, static_cast<WORD>(code)));
}

// The queued form of notifyParent: the parent sees the code only when its message loop reaches it,
// after the current handler has finished.
void postNotification(HWND control, UINT code) {
  PostMessage(GetParent(control), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(control)),
              MAKELPARAM(0, static_cast<WORD>(code)));
}

void registerControlClasses() {
  registerEditClass();
  registerListBoxClass();
  // The class has no background brush, as both procedures answer WM_ERASEBKGND themselves. The
  // structure is reused for the second class with only procedure and name replaced.
  WNDCLASS wc{};
  wc.lpfnWndProc = buttonProc;
  wc.lpszClassName = BUTTON_CLASS;
  RegisterClass(&wc);
  wc.lpfnWndProc = staticProc;
  wc.lpszClassName = STATIC_CLASS;
  RegisterClass(&wc);
}

}  // namespace glimra::platform
