// Showing, hiding, minimising, maximising and restoring windows.
#include "glimra/platform/core/window_system.h"

using namespace glimra::platform;

namespace {

// A maximised window covers the screen; its frame lies outside it.
RECT maximisedRect(const WindowObject *w) {
  int f = 0;
  if ((w->style & WS_THICKFRAME) != 0) {
    f = GetSystemMetrics(SM_CXFRAME);
  } else if ((w->style & (WS_CAPTION | WS_BORDER | WS_DLGFRAME)) != 0) {
    // Without a sizing frame only a full caption counts; a border or dialog frame alone leaves the
    // rectangle at exactly the screen size.
    f = (w->style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CXBORDER) : 0;
  }
  // With a frame of 4 on a 640 x 480 screen this is {-4, -4, 644, 484}.
  return {-f, -f, GetSystemMetrics(SM_CXSCREEN) + f, GetSystemMetrics(SM_CYSCREEN) + f};
}

void setVisible(HWND window, WindowObject *w, bool visible) {
  bool was = (w->style & WS_VISIBLE) != 0;
  // WM_SHOWWINDOW and the repaints belong to a real change only, so asking for the present state
  // does nothing.
  if (was == visible) return;
  if (visible) {
    w->style |= WS_VISIBLE;
  } else {
    w->style &= ~WS_VISIBLE;
  }
  SendMessage(window, WM_SHOWWINDOW, visible ? 1 : 0, 0);
  if (visible) {
    InvalidateRect(window, nullptr, TRUE);
  } else if (!isTopLevel(w)) {
    InvalidateRect(w->parent, &w->rect, TRUE);
  } else if ((w->style & WS_MINIMIZE) == 0) {
    // Skipped for a minimised window: enterState already uncovered its area when it was minimised.
    invalidateUncovered(window, w->rect);
  }
  notifyHost(window, HOST_VISIBILITY);
}

void enterState(HWND window, WindowObject *w, DWORD state) {
  // Saved only when leaving the normal state, so going from maximised to minimised does not
  // replace the restore rectangle with the maximised one.
  if ((w->style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0) w->normalRect = w->rect;
  bool wasMinimised = (w->style & WS_MINIMIZE) != 0;
  // Has to run before the style changes, while the window still counts as covering its rectangle.
  if (state == WS_MINIMIZE && !wasMinimised && isShownOnScreen(window)) invalidateUncovered(window, w->rect);
  w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | state;
  RECT target = state == WS_MAXIMIZE ? maximisedRect(w) : state == 0 ? w->normalRect : w->rect;
  // The style bits must be set by now, because applyGeometry reads them for the client size and
  // for the kind of WM_SIZE.
  setOuterRect(window, target, true);
  if (wasMinimised && state != WS_MINIMIZE) InvalidateRect(window, nullptr, TRUE);
  notifyHost(window, HOST_VISIBILITY);
}

void deactivateIfActive(HWND window) {
  WindowSystem &ws = windowSystem();
  if (ws.active != window) return;
  // Activation passes to the most recently created window that is shown, enabled and not
  // minimised, as topLevels is in creation order; if there is none, no window stays active.
  for (auto it = ws.topLevels.rbegin(); it != ws.topLevels.rend(); ++it) {
    if (*it != window && isShownOnScreen(*it) && !IsIconic(*it) && IsWindowEnabled(*it)) {
      SetActiveWindow(*it);
      return;
    }
  }
  SetActiveWindow(nullptr);
}

}  // namespace

// The result tells whether the window was visible before the call, not whether the call succeeded.
// Children never enter the minimised or maximised state; those commands merely show them.
BOOL ShowWindow(HWND window, int showCommand) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return FALSE;
  BOOL wasVisible = (w->style & WS_VISIBLE) != 0 ? TRUE : FALSE;
  bool top = isTopLevel(w);
  bool activate = false;
  switch (showCommand) {
    case SW_HIDE:
      setVisible(window, w, false);
      if (top) deactivateIfActive(window);
      return wasVisible;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      if (top) enterState(window, w, WS_MINIMIZE);
      setVisible(window, w, true);
      // SW_SHOWMINIMIZED keeps the window active, while the other two minimising commands hand
      // activation on.
      if (top && showCommand != SW_SHOWMINIMIZED) deactivateIfActive(window);
      activate = showCommand == SW_SHOWMINIMIZED;
      break;
    case SW_SHOWMAXIMIZED:
      if (top) enterState(window, w, WS_MAXIMIZE);
      setVisible(window, w, true);
      activate = true;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWNOACTIVATE:
      if (top && (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0) enterState(window, w, 0);
      setVisible(window, w, true);
      activate = showCommand != SW_SHOWNOACTIVATE;
      break;
    case SW_SHOW:
    case SW_SHOWNA:
    default:
      setVisible(window, w, true);
      activate = showCommand == SW_SHOW;
      break;
  }
  // Handlers run by the messages above may have destroyed the window, so it is looked up again
  // before it is activated.
  if (top && activate && liveWindow(window) != nullptr) SetActiveWindow(window);
  return wasVisible;
}

BOOL IsWindowVisible(HWND window) { return isShownOnScreen(window) ? TRUE : FALSE; }

BOOL IsIconic(HWND window) {
  WindowObject *w = liveWindow(window);
  return w != nullptr && (w->style & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
  WindowObject *w = liveWindow(window);
  return w != nullptr && (w->style & WS_MAXIMIZE) != 0 ? TRUE : FALSE;
}
