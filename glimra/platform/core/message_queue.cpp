// The message queue: posted messages, the quit request and paint messages
// made from update regions, taken by GetMessage and PeekMessage; sending and
// dispatching call procedures directly.
#include <algorithm>
#include <chrono>

#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

// Counts everything that should end a wait. Posts, quit requests, new timers and invalidated areas
// raise the counter, takeMessage copies it to arrivalsSeen at each look, and WaitMessage returns
// once the two differ.
void noteArrival() { ++windowSystem().arrivals; }

void postToQueue(const MSG &msg) {
  windowSystem().queue.push_back({msg, false});
  noteArrival();
}

// Keys enter the queue without a settled window. The true flag leaves the choice to route when the
// key is looked at, so a focus change made by an earlier message still counts for keys typed
// ahead.
void postKeyboardInput(const MSG &msg) {
  windowSystem().queue.push_back({msg, true});
  noteArrival();
}

// Posted messages and timers of the window go. Input still marked toFocus stays, because its
// window is not chosen yet.
void removeMessagesOf(HWND window) {
  std::erase_if(windowSystem().queue, [window](const QueuedMessage &q) { return !q.toFocus && q.msg.hwnd == window; });
  std::erase_if(windowSystem().timers, [window](const TimerRecord &t) { return t.window == window; });
}

}  // namespace glimra::platform

using namespace glimra::platform;

namespace {

// Both bounds 0 mean no limit; otherwise both ends are included.
bool inRange(UINT message, UINT min, UINT max) { return (min == 0 && max == 0) || (message >= min && message <= max); }

bool matches(const MSG &m, HWND filter, UINT min, UINT max) {
  if (filter != nullptr && !isSameOrDescendant(m.hwnd, filter)) return false;
  return inRange(m.message, min, max);
}

// Searches depth first, a parent before its children, so that a child paints over its parent. A
// hidden window or a minimised top-level one ends the search for its whole subtree. A window
// outside the filter does not, since a descendant may still be inside it.
HWND paintCandidate(HWND window, HWND filter) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr || (w->style & WS_VISIBLE) == 0) return nullptr;
  if (isTopLevel(w) && (w->style & WS_MINIMIZE) != 0) return nullptr;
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

// Time and position are those of the message last removed from the queue, not of this moment.
MSG stamped(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSystem &ws = windowSystem();
  return MSG{window, message, wParam, lParam, ws.lastMessageTime, ws.lastMessagePos};
}

// One disabled window anywhere between the target and its top-level window refuses the keys.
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
  // Bit 29 of a key message's lParam is set while Alt is held.
  bool alt = ((q->msg.lParam >> 29) & 1) != 0;
  // With no focus window the active window gets every key as a system key, so a plain letter
  // arrives there as WM_SYSKEYDOWN.
  bool system = alt || q->msg.wParam == VK_F10 || ws.focus == nullptr;
  bool down = q->msg.message == WM_KEYDOWN;
  q->msg.hwnd = target;
  // WM_CHAR gets a window but keeps its kind.
  if (q->msg.message != WM_CHAR) {
    q->msg.message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  }
  // The choice is final: a message that is only peeked at, or passed over by a filter, keeps this
  // window even if the focus moves later.
  q->toFocus = false;
  return true;
}

// A steady clock keeps timers right when the time of day is changed.
uint64_t steadyMilliseconds() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The timer of the filter's windows that is due first; null when none is due.
TimerRecord *dueTimer(HWND filter) {
  TimerRecord *first = nullptr;
  const uint64_t now = steadyMilliseconds();
  for (TimerRecord &t : windowSystem().timers) {
    if (t.due > now || (filter != nullptr && !isSameOrDescendant(t.window, filter))) continue;
    // On equal due times the timer earlier in the list wins.
    if (!first || t.due < first->due) first = &t;
  }
  return first;
}

// Milliseconds until the next timer is due (0 when one is); -1 without timers.
int untilNextTimer() {
  const auto &timers = windowSystem().timers;
  if (timers.empty()) return -1;
  uint64_t due = timers.front().due;
  for (const TimerRecord &t : timers) due = std::min(due, t.due);
  const uint64_t now = steadyMilliseconds();
  // The cap keeps a very distant due time within an int. A timer due in 50 ms gives 50, one
  // overdue by 5 ms gives 0.
  return due <= now ? 0 : static_cast<int>(std::min<uint64_t>(due - now, 1u << 30));
}

// Posted messages first, then the quit request, then paints, then timers.
bool takeMessage(MSG *msg, HWND filter, UINT min, UINT max, bool remove) {
  WindowSystem &ws = windowSystem();
  // Noted before the search, so that whatever arrives afterwards still counts as new for
  // WaitMessage.
  ws.arrivalsSeen = ws.arrivals;
  for (auto it = ws.queue.begin(); it != ws.queue.end();) {
    // Routing comes before the filter, which needs the window and the final message number. Input
    // nobody can take is dropped here, whatever the filter.
    if (it->toFocus && !route(&*it)) {
      it = ws.queue.erase(it);
      continue;
    }
    // A message that does not fit keeps its place for a later call with another filter.
    if (!matches(it->msg, filter, min, max)) {
      ++it;
      continue;
    }
    *msg = it->msg;
    // Only a removed message moves the recorded time, position and key state on; a peek leaves
    // them alone.
    if (remove) {
      ws.queue.erase(it);
      ws.lastMessageTime = msg->time;
      ws.lastMessagePos = msg->pt;
      updateTakenKeyState(*msg);
    }
    return true;
  }
  // The quit request belongs to no window, so a call with a window filter leaves it pending.
  if (ws.quitPending && filter == nullptr && inRange(WM_QUIT, min, max)) {
    *msg = stamped(nullptr, WM_QUIT, static_cast<WPARAM>(ws.quitCode), 0);
    if (remove) ws.quitPending = false;
    return true;
  }
  // Nothing is removed for a paint: the window is found again at each look until BeginPaint or
  // ValidateRect empties its update region.
  if (inRange(WM_PAINT, min, max)) {
    if (HWND window = windowNeedingPaint(filter)) {
      *msg = stamped(window, WM_PAINT, 0, 0);
      return true;
    }
  }
  if (inRange(WM_TIMER, min, max)) {
    if (TimerRecord *timer = dueTimer(filter)) {
      *msg = stamped(timer->window, WM_TIMER, timer->id, 0);
      // Late ticks are not made up for: the next one is a whole interval on.
      if (remove) timer->due = steadyMilliseconds() + timer->elapse;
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

// Blocks until the host has something or the next timer is due. False tells the callers that no
// more waiting is possible.
bool waitForHost() {
  WindowSystem &ws = windowSystem();
  if (ws.host == nullptr) return false;
  const int timer = untilNextTimer();
  if (timer >= 0 && ws.host->waitForEvents != nullptr) return ws.host->waitForEvents(timer);
  return ws.host->processEvents != nullptr && ws.host->processEvents(true);
}

// The depth counts procedures now running, nested ones included: a SendMessage from inside a
// dispatched message makes it 2.
LRESULT callProcedure(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSystem &ws = windowSystem();
  ++ws.dispatchDepth;
  LRESULT result = proc(window, message, wParam, lParam);
  --ws.dispatchDepth;
  return result;
}

}  // namespace

// Polls, looks and waits in turn until a message fits. The poll comes first, so input the host
// already holds is queued before the look.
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

// Never waits. Without PM_REMOVE the message stays queued, though its keyboard routing is already
// settled.
BOOL PeekMessage(MSG *msg, HWND window, UINT min, UINT max, UINT options) {
  if (msg == nullptr) return FALSE;
  pollHost();
  return takeMessage(msg, window, min, max, (options & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Messages already looked at and left in the queue do not end the wait. The call does not update
// arrivalsSeen itself, so it keeps returning at once until GetMessage or PeekMessage has looked.
BOOL WaitMessage() {
  WindowSystem &ws = windowSystem();
  for (;;) {
    pollHost();
    if (ws.arrivals != ws.arrivalsSeen || untilNextTimer() == 0) return TRUE;
    if (!waitForHost()) return FALSE;
  }
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSystem &ws = windowSystem();
  if (window == HWND_BROADCAST) {
    for (HWND top : ws.topLevels) postToQueue(stamped(top, message, wParam, lParam));
    return TRUE;
  }
  // A null window is allowed: the message is queued without a window, and DispatchMessage passes
  // it to nobody.
  if (window != nullptr && liveWindow(window) == nullptr) return FALSE;
  postToQueue(stamped(window, message, wParam, lParam));
  return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    // The list is copied because the procedures called may create or destroy windows. One
    // destroyed meanwhile is no longer live and answers 0.
    std::vector<HWND> tops = windowSystem().topLevels;
    for (HWND top : tops) SendMessage(top, message, wParam, lParam);
    return 0;
  }
  WindowObject *w = liveWindow(window);
  if (w == nullptr || w->proc == nullptr) return 0;
  return callProcedure(w->proc, window, message, wParam, lParam);
}

// A flag instead of a queued message: fitting messages are still taken first, even those posted
// later. A second request replaces the exit code.
void PostQuitMessage(int exitCode) {
  WindowSystem &ws = windowSystem();
  ws.quitPending = true;
  ws.quitCode = exitCode;
  noteArrival();
}

// Going through SendMessage means a window destroyed since the message was posted is skipped with
// answer 0.
LRESULT DispatchMessage(const MSG *msg) {
  if (msg == nullptr || msg->hwnd == nullptr) return 0;
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (proc == nullptr) return 0;
  return callProcedure(proc, window, message, wParam, lParam);
}

DWORD GetMessageTime() { return windowSystem().lastMessageTime; }

// A timer with the same window and id is replaced and starts anew. An interval of 0 becomes 1 ms,
// as it would otherwise be due again the moment it was taken.
UINT SetTimer(HWND window, UINT id, UINT elapse) {
  if (liveWindow(window) == nullptr) return 0;
  KillTimer(window, id);
  const UINT interval = elapse == 0 ? 1 : elapse;
  windowSystem().timers.push_back({window, id, interval, steadyMilliseconds() + interval});
  noteArrival();
  return id;
}

BOOL KillTimer(HWND window, UINT id) {
  const size_t removed =
      std::erase_if(windowSystem().timers, [&](const TimerRecord &t) { return t.window == window && t.id == id; });
  return removed != 0 ? TRUE : FALSE;
}

// Each coordinate is cut to 16 bits, x in the low word: x = -1 is stored as 0xFFFF, so readers
// must extend the sign.
DWORD GetMessagePos() {
  POINT p = windowSystem().lastMessagePos;
  return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}
