// The keyboard focus, the active window and the mouse capture.
#include "glimra/platform/core/window_system.h"

using namespace glimra::platform;

HWND SetFocus(HWND window) {
  WindowSystem &ws = windowSystem();
  if (window != nullptr && liveWindow(window) == nullptr) return nullptr;
  HWND previous = ws.focus;
  if (window == previous) return previous;
  // Activation comes first, so the messages it sends go out before the focus is set; otherwise its
  // focus handling would come after the new focus.
  if (window != nullptr && ws.active != topLevelOf(window)) SetActiveWindow(topLevelOf(window));
  // Set before the messages go out, so a handler that calls GetFocus sees the new window.
  ws.focus = window;
  if (liveWindow(previous) != nullptr) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The WM_KILLFOCUS handler may have moved the focus on; this window is then not told it has it.
  if (window != nullptr && ws.focus == window) {
    SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  }
  return previous;
}

HWND GetFocus() { return windowSystem().focus; }

HWND SetActiveWindow(HWND window) {
  WindowSystem &ws = windowSystem();
  HWND top = topLevelOf(window);
  if (window != nullptr && top == nullptr) return nullptr;
  HWND previous = ws.active;
  if (top == previous) return previous;
  ws.active = top;
  if (liveWindow(previous) != nullptr) {
    if (isSameOrDescendant(ws.focus, previous)) {
      HWND lost = ws.focus;
      // Cleared before sending, so the handler does not find the focus still on the window losing
      // it.
      ws.focus = nullptr;
      SendMessage(lost, WM_KILLFOCUS, 0, 0);
    }
    SendMessage(previous, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(0, static_cast<WORD>(IsIconic(previous))));
  }
  // Handlers run above may have activated another window, so top is greeted only if it is still
  // active.
  if (top != nullptr && ws.active == top) {
    SendMessage(top, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(0, static_cast<WORD>(IsIconic(top))));
    SendMessage(top, WM_QUERYNEWPALETTE, 0, 0);
    // Skipped when reportActivated started this, as the desktop already knows.
    if (top != ws.activatedByDesktop) notifyHost(top, HOST_ACTIVE);
  }
  return previous;
}

HWND GetActiveWindow() { return windowSystem().active; }

HWND SetCapture(HWND window) {
  WindowSystem &ws = windowSystem();
  HWND previous = ws.capture;
  // A handle without a live window clears the capture, as ReleaseCapture does.
  ws.capture = liveWindow(window) != nullptr ? window : nullptr;
  return previous;
}

void ReleaseCapture() { windowSystem().capture = nullptr; }

HWND GetCapture() { return windowSystem().capture; }
