// MessageBox: a dialog made on the spot from the text, the caption, the icon
// and the buttons of its type, run in the modal loop of dialogs.
#include <algorithm>
#include <vector>

#include "glimra/platform/core/gdi.h"
#include "glimra/platform/core/host.h"
#include "glimra/platform/core/window_system.h"

using namespace glimra::platform;

namespace {

// A button's answer and its label, where "&" marks the access letter. The order in a list is the
// order on screen and the order the default button is counted in.
struct MessageBoxButton {
  int id;
  const char *text;
};

// The low four bits choose the set. Unknown values give a lone OK, so the list is never empty;
// layOut and the default button's index rely on that.
std::vector<MessageBoxButton> buttonsFor(UINT type) {
  switch (type & 0x0F) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
      return {{IDOK, "OK"}};
  }
}

// The answer is an icon number for systemIcon, or 0 for a box without an icon.
unsigned iconFor(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONHAND:
      return 32513;
    case MB_ICONQUESTION:
      return 32514;
    case MB_ICONEXCLAMATION:
      return 32515;
    case MB_ICONASTERISK:
      return 32516;
    default:
      return 0;
  }
}

bool hasButton(UINT type, int id) {
  auto buttons = buttonsFor(type);
  return std::any_of(buttons.begin(), buttons.end(), [id](const MessageBoxButton &b) { return b.id == id; });
}

// Escape answers Cancel when there is one, OK for a lone OK button.
BOOL messageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return FALSE;
  UINT type = messageBoxType(dialog);
  int id = static_cast<int>(LOWORD(wParam));
  // Without a Cancel button the request is swallowed, so a Yes/No box stays open until one of its
  // buttons is chosen.
  if (id == IDCANCEL && !hasButton(type, IDCANCEL)) {
    if ((type & 0x0F) == MB_OK) EndDialog(dialog, IDOK);
    return TRUE;
  }
  // Commands from anything but the box's own buttons, such as its icon or text, do not close it.
  if (hasButton(type, id)) EndDialog(dialog, id);
  return TRUE;
}

// DT_CALCRECT only sizes the rectangle and draws nothing. Lines wrap at half the screen width, and
// "&" counts as a plain character, as it does in the text control.
SIZE measureText(const char *text) {
  HDC dc = GetDC(nullptr);
  RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0};
  DrawText(dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  ReleaseDC(nullptr, dc);
  return {r.right - r.left, r.bottom - r.top};
}

// All rectangles are in client coordinates of the box; client includes the margins.
struct Layout {
  RECT icon;
  RECT text;
  std::vector<RECT> buttons;
  SIZE client;
};

// For units of 8 by 16, two buttons, a 32-pixel icon and text of 100 by 16: buttons are 80 by 32
// with a gap of 16, so the row is 176 wide. The text starts at 56 and ends at 156, which needs
// 168, but the row needs 200 and wins. The buttons start at x = 12, y = 56, and the client area is
// 200 by 100.
Layout layOut(const char *text, bool icon, size_t buttonCount, int unitX, int unitY) {
  constexpr int margin = 12;
  int iconSize = GetSystemMetrics(SM_CXICON);
  int buttonWidth = std::max(unitX * 10, 60);
  int buttonHeight = unitY * 7 / 4 + 4;
  int gap = unitX * 2;
  SIZE t = measureText(text);
  Layout l{};
  int textLeft = margin + (icon ? iconSize + margin : 0);
  int contentHeight = std::max<int>(t.cy, icon ? iconSize : 0);
  l.icon = {margin, margin, margin + iconSize, margin + iconSize};
  // Text lower than the icon is centred beside it; with taller text the icon stays at the top.
  l.text = {textLeft, margin + (contentHeight - t.cy) / 2, textLeft + t.cx, margin + (contentHeight - t.cy) / 2 + t.cy};
  // Needs at least one button, since the unsigned count minus one would wrap at 0.
  int rowWidth = static_cast<int>(buttonCount) * buttonWidth + static_cast<int>(buttonCount - 1) * gap;
  l.client.cx = std::max<LONG>(l.text.right + margin, rowWidth + 2 * margin);
  int buttonTop = margin + contentHeight + margin;
  int x = (l.client.cx - rowWidth) / 2;
  for (size_t i = 0; i < buttonCount; ++i) {
    l.buttons.push_back({x, buttonTop, x + buttonWidth, buttonTop + buttonHeight});
    x += buttonWidth + gap;
  }
  l.client.cy = buttonTop + buttonHeight + margin;
  return l;
}

// The box's outer rectangle centred over the window (the screen when there
// is none), kept on the screen.
RECT placedOver(HWND window, SIZE client, DWORD style) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (window != nullptr) GetWindowRect(window, &area);
  // The frame and caption are added before centring, so the whole box is centred and not just its
  // client area.
  const RECT size = outerRectFor({0, 0, client.cx, client.cy}, style, nullptr, 0);
  const LONG width = size.right - size.left;
  const LONG height = size.bottom - size.top;
  const LONG left = (area.left + area.right - width) / 2;
  const LONG top = (area.top + area.bottom - height) / 2;
  return keptOnScreen({left, top, left + width, top + height});
}

// The window a box without owner comes over: the active one, else the
// program's first visible, enabled window that is no dialog. Right after a
// dialog closed the desktop may not have activated the window beneath yet.
HWND windowToCentreOver() {
  if (HWND active = GetActiveWindow()) return active;
  for (HWND window : topLevelWindows()) {
    if (IsWindowVisible(window) && IsWindowEnabled(window) && !isDialogWindow(window)) return window;
  }
  return nullptr;
}

// r is in client coordinates of the dialog. For a child window the menu argument carries the
// control's id.
HWND child(HWND dialog, const char *cls, const char *text, DWORD style, const RECT &r, int id) {
  return CreateWindow(cls, text, style | WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top,
                      dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

}  // namespace

int MessageBox(HWND owner, const char *text, const char *caption, UINT type) {
  if (text == nullptr) text = "";
  if (caption == nullptr) caption = MESSAGE_BOX_DEFAULT_CAPTION;
  int unitX = 0;
  int unitY = 0;
  measureFontUnits(&unitX, &unitY);
  std::vector<MessageBoxButton> buttons = buttonsFor(type);
  unsigned icon = iconFor(type);
  Layout l = layOut(text, icon != 0, buttons.size(), unitX, unitY);

  constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  RECT outer = placedOver(owner != nullptr ? owner : windowToCentreOver(), l.client, style);
  HWND dialog =
      createDialogWindow(GetWindowInstance(owner), style, outer, caption, owner, messageBoxProc, unitX, unitY);
  if (dialog == nullptr) return 0;
  // The type is stored before any control exists, because messageBoxProc works out the valid
  // answers from it.
  DialogState *st = liveWindow(dialog)->dialog.get();
  st->isMessageBox = true;
  st->messageBoxType = type;

  if (icon != 0) {
    // The id -1 matches no button.
    HWND iconControl = child(dialog, STATIC_CLASS, "", SS_ICON, l.icon, -1);
    liveWindow(iconControl)->icon = systemIcon(icon);
  }
  child(dialog, STATIC_CLASS, text, SS_LEFT | SS_NOPREFIX, l.text, MESSAGE_BOX_TEXT_ID);
  // Bits 8 to 11 hold the default button's index, cut to the last button: 0x200 asks for index 2,
  // which in a box of two buttons becomes 1.
  size_t defaultIndex = std::min<size_t>((type >> 8) & 0x0F, buttons.size() - 1);
  HWND defaultButton = nullptr;
  for (size_t i = 0; i < buttons.size(); ++i) {
    DWORD kind = i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    HWND b = child(dialog, BUTTON_CLASS, buttons[i].text, kind | WS_TABSTOP, l.buttons[i], buttons[i].id);
    if (i == defaultIndex) defaultButton = b;
  }
  initialiseDialog(dialog, 0);
  // Set after initialiseDialog, so the default button has the focus when the loop starts, whatever
  // was focused before.
  SetFocus(defaultButton);
  MessageBeep(type & 0xF0);
  return runModalLoop(dialog, owner);
}
