// What a host reports about its desktop windows: sizes, places, show
// states, activation, close requests, menus and scroll bars.
#include <algorithm>

#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

void reportResized(HWND topLevel, int width, int height) {
  WindowObject *w = liveWindow(topLevel);
  // An iconic window is left alone, so the size the desktop reports for it does not replace the
  // window's own.
  if (w == nullptr || !isTopLevel(w) || IsIconic(topLevel)) return;
  // The report covers client area and scroll bars, while SetWindowPos takes the outer size, so the
  // frame has to be added first.
  SIZE outer = outerSizeForRoom(w, width, height);
  SetWindowPos(topLevel, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void reportMoved(HWND topLevel, int x, int y) {
  WindowObject *w = liveWindow(topLevel);
  // A report of the place the window already has stops here, which keeps a move the layer made
  // itself from being applied again.
  if (w == nullptr || !isTopLevel(w) || (w->rect.left == x && w->rect.top == y)) return;
  SetWindowPos(topLevel, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Queues a system command instead of changing the state directly, so the window procedure gets to
// handle it. A report that matches the present state posts nothing.
void reportShowState(HWND topLevel, int showCommand) {
  if (liveWindow(topLevel) == nullptr) return;
  bool minimised = IsIconic(topLevel) != FALSE;
  bool maximised = IsZoomed(topLevel) != FALSE;
  if (showCommand == SW_MINIMIZE && !minimised) PostMessage(topLevel, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  if (showCommand == SW_MAXIMIZE && !maximised) PostMessage(topLevel, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  if (showCommand == SW_RESTORE && (minimised || maximised)) PostMessage(topLevel, WM_SYSCOMMAND, SC_RESTORE, 0);
}

namespace {

// An enabled, visible window owned by owner, the latest one.
HWND ownedWindowTakingInput(HWND owner) {
  std::vector<HWND> tops = topLevelWindows();
  // Walks from the newest window back, so of several candidates the one created last wins.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    if (GetParent(*it) == owner && IsWindowVisible(*it) && IsWindowEnabled(*it)) return *it;
  }
  return nullptr;
}

}  // namespace

void reportActivated(HWND topLevel, bool active) {
  WindowSystem &ws = windowSystem();
  if (liveWindow(topLevel) == nullptr) return;
  if (active && IsWindowEnabled(topLevel)) {
    // While activatedByDesktop names this window, SetActiveWindow does not send HOST_ACTIVE back
    // to the host that reported it. The old value is put back because message handlers may lead to
    // a nested report.
    const HWND outer = ws.activatedByDesktop;
    ws.activatedByDesktop = topLevel;
    SetActiveWindow(topLevel);
    ws.activatedByDesktop = outer;
  } else if (active) {
    if (HWND owned = ownedWindowTakingInput(topLevel)) {
      SetActiveWindow(owned);
      // Told explicitly because SetActiveWindow returns early, without notifying, when the owned
      // window is already active; the desktop has just activated the other one and needs to hear.
      notifyHost(owned, HOST_ACTIVE);
    }
  } else if (ws.active == topLevel) {
    // Reached only if the window is still the active one, so a late report cannot deactivate its
    // successor.
    SetActiveWindow(nullptr);
  }
}

void reportCloseRequested(HWND topLevel) {
  if (liveWindow(topLevel) == nullptr || !IsWindowEnabled(topLevel)) return;
  if (HMENU system = GetSystemMenu(topLevel, FALSE)) {
    UINT state = GetMenuState(system, SC_CLOSE, MF_BYCOMMAND);
    // GetMenuState answers -1 for a missing item. All its bits are set, so it has to be ruled out
    // before the flags are tested; a menu without SC_CLOSE does not block the request.
    if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) != 0) return;
  }
  PostMessage(topLevel, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void reportMenuOpening(HWND topLevel) {
  HMENU menu = GetMenu(topLevel);
  if (menu != nullptr && IsWindowEnabled(topLevel)) {
    // Sent, not posted: the handler has finished updating the menu by the time this returns.
    SendMessage(topLevel, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  }
}

bool reportMenuChosen(HWND topLevel, UINT id) {
  if (liveWindow(topLevel) == nullptr || !IsWindowEnabled(topLevel)) return false;
  // System commands are numbered from SC_SIZE (0xF000) upwards, so the id alone decides which menu
  // is searched and which message is posted.
  bool system = id >= SC_SIZE;
  HMENU menu = system ? GetSystemMenu(topLevel, FALSE) : GetMenu(topLevel);
  MenuItemRecord *item = findMenuItem(menu, id, MF_BYCOMMAND);
  if (item == nullptr || (item->flags & (MF_GRAYED | MF_DISABLED)) != 0) return false;
  PostMessage(topLevel, system ? WM_SYSCOMMAND : WM_COMMAND, id, 0);
  return true;
}

void reportMenuBarWidth(HWND topLevel, int width) {
  WindowObject *w = liveWindow(topLevel);
  // Only stored here, with negative widths taken as 0; the window is not resized by this call.
  if (w != nullptr && isTopLevel(w)) w->menuBarWidth = std::max(width, 0);
}

void reportCaptionWidth(HWND dialog, int width) {
  WindowObject *w = liveWindow(dialog);
  if (w != nullptr && isTopLevel(w)) w->captionWidth = std::max(width, 0);
}

void reportScroll(HWND topLevel, int bar, UINT code, int pos) {
  if (liveWindow(topLevel) == nullptr || !IsWindowEnabled(topLevel)) return;
  // The message carries the position in the low word of its last parameter, with the high word
  // zero.
  PostMessage(topLevel, bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, code, MAKELPARAM(static_cast<WORD>(pos), 0));
}

}  // namespace glimra::platform
