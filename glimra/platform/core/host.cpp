// The host hook table, what hosts read about windows, and the reset between
// test runs.
#include "glimra/platform/core/clipboard.h"
#include "glimra/platform/core/device_context.h"
#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

void installHost(const HostHooks *hooks) { windowSystem().host = hooks; }

void resetWindowSystem() {
  // Ends only because DestroyWindow takes the window out of topLevels; the latest window goes
  // first.
  WindowSystem &ws = windowSystem();
  while (!ws.topLevels.empty()) DestroyWindow(ws.topLevels.back());
  ++ws.dispatchDepth;  // nothing may be collected while tearing down
  for (const OpenContext &c : ws.contexts) destroySurfaceDC(c.dc);
  ws.contexts.clear();
  --ws.dispatchDepth;
  ws.graveyard.clear();
  ws.windows.clear();
  ws.menus.clear();
  ws.accelerators.clear();
  ws.instances.clear();
  // Classes registered without an instance stay, so they need not be registered again for the next
  // run.
  std::erase_if(ws.classes, [](const auto &c) { return c->instance != nullptr; });
  resetClipboard();
  ws.queue.clear();
  ws.timers.clear();
  // Marks earlier arrivals as seen, so the next run does not take them for new ones.
  ws.arrivalsSeen = ws.arrivals;
  ws.quitPending = false;
  ws.quitCode = 0;
  ws.lastMessageTime = 0;
  ws.lastMessagePos = {};
  ws.dispatchDepth = 0;
  resetInput();
  ws.cursor = LoadCursor(nullptr, IDC_ARROW);
  // Cleared last, so the host's hooks stay reachable throughout the teardown.
  ws.host = nullptr;
}

// Answers a copy, which a caller can walk while windows are created or destroyed.
std::vector<HWND> topLevelWindows() { return windowSystem().topLevels; }

Surface *clientSurface(HWND window) {
  WindowObject *w = liveWindow(window);
  return w == nullptr || !isTopLevel(w) ? nullptr : &w->surface;
}

RECT clientRectInWindow(HWND window) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return {};
  RECT in = clientInsets(w);
  SIZE s = clientSizeOf(w);
  // Only the left and top insets count; the far edges come from the client size. Insets 4 and 30
  // with a 200 x 100 client area give {4, 30, 204, 130}.
  return {in.left, in.top, in.left + s.cx, in.top + s.cy};
}

bool scrollBarShown(HWND window, int bar) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return false;
  // Any value other than SB_HORZ reads the vertical bar.
  return bar == SB_HORZ ? w->hscroll.shown : w->vscroll.shown;
}

HICON classIcon(HWND window) {
  WindowObject *w = liveWindow(window);
  return w == nullptr ? nullptr : w->cls->icon;
}

bool isDialogWindow(HWND window) {
  WindowObject *w = liveWindow(window);
  return w != nullptr && w->dialog != nullptr;
}

UINT messageBoxType(HWND window) {
  WindowObject *w = liveWindow(window);
  return w != nullptr && w->dialog != nullptr && w->dialog->isMessageBox ? w->dialog->messageBoxType : 0;
}

std::vector<HWND> childWindows(HWND window) {
  WindowObject *w = liveWindow(window);
  return w == nullptr ? std::vector<HWND>{} : w->children;
}

const char *windowClassName(HWND window) {
  WindowObject *w = liveWindow(window);
  // Points into the class's own string, so it must not be kept beyond the life of the class or a
  // change of its name.
  return w == nullptr ? "" : w->cls->name.c_str();
}

}  // namespace glimra::platform
