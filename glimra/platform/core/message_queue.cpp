// The message queue: posted messages, the quit request and paint messages
// made from update regions, taken by GetMessage and PeekMessage; sending and
// dispatching call procedures directly.
#include <algorithm>

#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

void noteArrival() { ++windowSystem().arrivals; }

void postToQueue(const MSG &msg) {
  windowSystem().queue.push_back({msg, false});
  noteArrival();
}

void postKeyboardInput(const MSG &msg) {
  // The true marks input whose window isn't chosen yet; route decides that when the message is
  // looked at, using the focus of that moment.
  windowSystem().queue.push_back({msg, true});
  noteArrival();
}

void removeMessagesOf(HWND window) {
  // Input still waiting for a window is kept, since it belongs to whichever window has the focus
  // later.
  std::erase_if(windowSystem().queue, [window](const QueuedMessage &q) { return !q.toFocus && q.msg.hwnd == window; });
}

}  // namespace glimra::platform

using namespace glimra::platform;

namespace {

// Zero for both limits means no limit at all.
bool inRange(UINT message, UINT min, UINT max) { return (min == 0 && max == 0) || (message >= min && message <= max); }

bool matches(const MSG &m, HWND filter, UINT min, UINT max) {
  if (filter != nullptr && !isSameOrDescendant(m.hwnd, filter)) return false;
  return inRange(m.message, min, max);
}

// Goes through the tree parent first, so a window is painted before its children. A hidden window,
// or a minimized top-level one, rules out everything below it.
HWND paintCandidate(HWND window, HWND filter) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr || (w->style & WS_VISIBLE) == 0) return nullptr;
  if (isTopLevel(w) && (w->style & WS_MINIMIZE) != 0) return nullptr;
  // A window outside the filter is still searched, as the filter window may be one of its
  // descendants.
  bool wanted = filter == nullptr || isSameOrDescendant(window, filter);
  if (wanted && !w->update.empty()) return window;
  for (HWND child : w->children) {
    if (HWND found = paintCandidate(child, filter)) return found;
  }
  return nullptr;
}

HWND windowNeedingPaint(HWND filter) {
  for (HWND top : windowSystem().topLevels) {
    if (HWND found = paintCandidate(top, filter)) return found;
  }
  return nullptr;
}

MSG stamped(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSystem &ws = windowSystem();
  // Time and position are those of the last message removed from the queue, not of this moment.
  return MSG{window, message, wParam, lParam, ws.lastMessageTime, ws.lastMessagePos};
}

// Walks up to the top-level window; one disabled window on the way is enough to refuse the keys.
bool acceptsKeys(HWND window) {
  for (WindowObject *w = liveWindow(window); w != nullptr; w = liveWindow(w->parent)) {
    if ((w->style & WS_DISABLED) != 0) return false;
    if (isTopLevel(w)) return true;
  }
  return false;
}

// Gives keyboard input its window and kind now; false when nobody takes it.
bool route(QueuedMessage *q) {
  WindowSystem &ws = windowSystem();
  HWND target = ws.focus != nullptr ? ws.focus : ws.active;
  if (target == nullptr || !acceptsKeys(target)) return false;
  bool alt = ((q->msg.lParam >> 29) & 1) != 0;
  // Keys count as system keys with Alt held, for F10, or when no window has the focus and the
  // active one gets them instead.
  bool system = alt || q->msg.wParam == VK_F10 || ws.focus == nullptr;
  // Must be read before the message is rewritten below.
  bool down = q->msg.message == WM_KEYDOWN;
  q->msg.hwnd = target;
  if (q->msg.message != WM_CHAR) {
    q->msg.message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  }
  // From here on it is an ordinary message for that window, so later focus changes no longer
  // redirect it.
  q->toFocus = false;
  return true;
}

// Posted messages first, then the quit request, then paints.
bool takeMessage(MSG *msg, HWND filter, UINT min, UINT max, bool remove) {
  WindowSystem &ws = windowSystem();
  // Marks all arrivals so far as seen, even if the filter lets none through; WaitMessage then
  // waits for something newer.
  ws.arrivalsSeen = ws.arrivals;
  for (auto it = ws.queue.begin(); it != ws.queue.end();) {
    // Routing comes before the filter test, because the filter needs the window. Input that nobody
    // accepts is thrown away, even when only peeking.
    if (it->toFocus && !route(&*it)) {
      it = ws.queue.erase(it);
      continue;
    }
    if (!matches(it->msg, filter, min, max)) {
      ++it;
      continue;
    }
    *msg = it->msg;
    if (remove) {
      // The message has been copied by now, as erasing invalidates the iterator.
      ws.queue.erase(it);
      ws.lastMessageTime = msg->time;
      ws.lastMessagePos = msg->pt;
      updateTakenKeyState(*msg);
    }
    return true;
  }
  // A request limited to one window never receives the quit, which stays pending.
  if (ws.quitPending && filter == nullptr && inRange(WM_QUIT, min, max)) {
    *msg = stamped(nullptr, WM_QUIT, static_cast<WPARAM>(ws.quitCode), 0);
    if (remove) ws.quitPending = false;
    return true;
  }
  // Nothing is removed for a paint: it is made anew on each call until the window's update region
  // is empty.
  if (inRange(WM_PAINT, min, max)) {
    if (HWND window = windowNeedingPaint(filter)) {
      *msg = stamped(window, WM_PAINT, 0, 0);
      return true;
    }
  }
  return false;
}

// Lets drawing in progress show and the host hand over what arrived.
void pollHost() {
  WindowSystem &ws = windowSystem();
  collectDestroyedWindows();
  presentOpenContexts();
  if (ws.host != nullptr && ws.host->processEvents != nullptr) ws.host->processEvents(false);
}

bool waitForHost() {
  WindowSystem &ws = windowSystem();
  return ws.host != nullptr && ws.host->processEvents != nullptr && ws.host->processEvents(true);
}

LRESULT callProcedure(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSystem &ws = windowSystem();
  ++ws.dispatchDepth;
  LRESULT result = proc(window, message, wParam, lParam);
  --ws.dispatchDepth;
  return result;
}

}  // namespace

BOOL GetMessage(MSG *msg, HWND window, UINT min, UINT max) {
  if (msg == nullptr) return -1;
  for (;;) {
    pollHost();
    if (takeMessage(msg, window, min, max, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    if (!waitForHost()) {
      // Nothing can ever arrive: end the loop instead of waiting forever. A
      // quit the filter passed over stays for the loop that takes it.
      *msg = stamped(nullptr, WM_QUIT, 0, 0);
      return FALSE;
    }
  }
}

BOOL PeekMessage(MSG *msg, HWND window, UINT min, UINT max, UINT options) {
  if (msg == nullptr) return FALSE;
  pollHost();
  return takeMessage(msg, window, min, max, (options & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  WindowSystem &ws = windowSystem();
  for (;;) {
    pollHost();
    // Compares counters and not the queue, so messages that were already looked at and left behind
    // don't end the wait.
    if (ws.arrivals != ws.arrivalsSeen) return TRUE;
    if (!waitForHost()) return FALSE;
  }
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSystem &ws = windowSystem();
  if (window == HWND_BROADCAST) {
    for (HWND top : ws.topLevels) postToQueue(stamped(top, message, wParam, lParam));
    return TRUE;
  }
  if (window != nullptr && liveWindow(window) == nullptr) return FALSE;
  postToQueue(stamped(window, message, wParam, lParam));
  return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    // Works on a copy, because the procedures called may create or destroy windows and so change
    // the list.
    std::vector<HWND> tops = windowSystem().topLevels;
    for (HWND top : tops) SendMessage(top, message, wParam, lParam);
    return 0;
  }
  WindowObject *w = liveWindow(window);
  if (w == nullptr || w->proc == nullptr) return 0;
  return callProcedure(w->proc, window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  WindowSystem &ws = windowSystem();
  ws.quitPending = true;
  ws.quitCode = exitCode;
  // Counted as an arrival so that WaitMessage wakes for it, although the quit is kept as a flag
  // and not in the queue.
  noteArrival();
}

LRESULT DispatchMessage(const MSG *msg) {
  if (msg == nullptr || msg->hwnd == nullptr) return 0;
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (proc == nullptr) return 0;
  return callProcedure(proc, window, message, wParam, lParam);
}

DWORD GetMessageTime() { return windowSystem().lastMessageTime; }

DWORD GetMessagePos() {
  POINT p = windowSystem().lastMessagePos;
  // Each coordinate is cut to 16 bits; readers must take the halves as signed, since -1 is stored
  // as 0xFFFF.
  return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}
