// Keyboard and mouse input: what the host reports becomes queued messages
// for the focus, capture or pointed-at window; key state, characters and
// double clicks.
#include <cstdlib>
#include <cstring>

#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

// Turns reported keys, characters and mouse events into queued messages and keeps two key tables
// apart. reportedDown follows the host at once, while takenDown changes only with the key messages
// given to updateTakenKeyState. GetKeyState, and through it TranslateMessage, reads takenDown, so
// a Shift released after a letter was typed still counts for that letter while both wait in the
// queue. Mouse messages get their window when they are reported; keys are queued without one.
void updateTakenKeyState(const MSG &msg) {
  bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
  if ((down || up) && msg.wParam < 256) windowSystem().keys.takenDown[msg.wParam] = down;
}

// Clears the handles without sending WM_KILLFOCUS or WM_ACTIVATE, which is why resetWindowSystem
// destroys the windows before calling it.
void resetInput() {
  WindowSystem &ws = windowSystem();
  ws.keys = KeyboardState{};
  ws.lastClick = ClickMemory{};
  ws.focus = nullptr;
  ws.active = nullptr;
  ws.capture = nullptr;
}

}  // namespace glimra::platform

using namespace glimra::platform;

namespace {

bool isButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

// The deepest visible child under a client point; statics let clicks through.
HWND windowAt(HWND window, POINT p) {
  // The window must be live, as its record is used untested. The recursion keeps to this by
  // checking each child before going into it.
  WindowObject *w = liveWindow(window);
  // Backwards, so that the later child wins where two overlap.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    WindowObject *c = liveWindow(*it);
    if (c == nullptr || (c->style & WS_VISIBLE) == 0) continue;
    if (p.x < c->rect.left || p.x >= c->rect.right || p.y < c->rect.top || p.y >= c->rect.bottom) continue;
    if (std::strcmp(windowClassName(*it), STATIC_CLASS) == 0) continue;
    RECT in = clientInsets(c);
    // The point moves into the child's client coordinates: (50, 40) in a child at (10, 20) with
    // insets of 1 becomes (39, 19).
    return windowAt(*it, {p.x - c->rect.left - in.left, p.y - c->rect.top - in.top});
  }
  return window;
}

bool isDoubleClick(HWND target, UINT message, DWORD time, POINT screen) {
  WindowSystem &ws = windowSystem();
  WindowObject *w = liveWindow(target);
  const ClickMemory &last = ws.lastClick;
  // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  // The metrics are full widths, so half of each is allowed to either side.
  bool dbl = (w->cls->style & CS_DBLCLKS) != 0 && last.valid && last.window == target && last.message == message &&
             time - last.time <= GetDoubleClickTime() &&
             std::abs(screen.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
             std::abs(screen.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  if (dbl) {
    // Forgetting the click makes a third quick press a single one again, which may start the next
    // pair.
    ws.lastClick.valid = false;
  } else {
    ws.lastClick = {target, message, time, screen, true};
  }
  return dbl;
}

// One disabled window on the way up blocks the input. The walk stops at the top-level window, so a
// disabled owner does not block its dialog.
bool acceptsInput(HWND window) {
  for (WindowObject *w = liveWindow(window); w != nullptr; w = liveWindow(w->parent)) {
    if ((w->style & WS_DISABLED) != 0) return false;
    if (isTopLevel(w)) return true;
  }
  return false;
}

// Each coordinate keeps its low 16 bits; -1 becomes 0xFFFF, and the receiver must read it back as
// a signed 16-bit number.
LPARAM packPoint(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// Answers 0 for a key that gives no character. Digits come out the same with Shift held.
char characterFor(UINT key, bool shift) {
  if (key >= 'A' && key <= 'Z') return static_cast<char>(shift ? key : key - 'A' + 'a');
  if (key >= '0' && key <= '9') return static_cast<char>(key);
  switch (key) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return '\r';
    case VK_ESCAPE:
      return 27;
    case VK_BACK:
      return 8;
    case VK_TAB:
      return 9;
    default:
      return 0;
  }
}

}  // namespace

void glimra::platform::reportKey(UINT virtualKey, bool down, DWORD time) {
  WindowSystem &ws = windowSystem();
  if (virtualKey >= 256) return;
  // Both states are read before the table is updated: wasDown tells a repeat from a first press,
  // and Alt counts as held for its own release too.
  bool wasDown = ws.keys.reportedDown[virtualKey];
  bool alt = ws.keys.reportedDown[VK_MENU] || virtualKey == VK_MENU;
  ws.keys.reportedDown[virtualKey] = down;
  // Bit 29 means Alt held, bit 30 that the key was down before, bit 31 a release. Without Alt, a
  // first press gives 1, a repeat 0x40000001 and a release 0xC0000001.
  LPARAM lParam = 1;
  if (alt) lParam |= LPARAM{1} << 29;
  if (wasDown || !down) lParam |= LPARAM{1} << 30;
  if (!down) lParam |= LPARAM{1} << 31;
  postKeyboardInput(MSG{nullptr, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, lParam, time, ws.lastMessagePos});
}

void glimra::platform::reportMouse(HWND topLevel, UINT message, POINT client, WPARAM buttons, DWORD time) {
  WindowSystem &ws = windowSystem();
  if (liveWindow(topLevel) == nullptr) return;
  // Taken to screen coordinates first, because the capture window may be another than topLevel;
  // the point is made local to the target further down.
  POINT screen = client;
  ClientToScreen(topLevel, &screen);
  HWND target = ws.capture != nullptr ? ws.capture : windowAt(topLevel, client);
  if (!acceptsInput(target)) return;
  if (isButtonDown(message)) {
    if (ws.active != topLevelOf(target)) SetActiveWindow(topLevelOf(target));
    // The distance from press to double click is 2 for the left, right and middle button alike, so
    // one sum serves all three.
    if (isDoubleClick(target, message, time, screen)) message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
  }
  POINT local = screen;
  ScreenToClient(target, &local);
  postToQueue(MSG{target, message, buttons, packPoint(local), time, screen});
}

void glimra::platform::reportNonClientMouse(HWND topLevel, UINT message, WPARAM hitTest, POINT screen, DWORD time) {
  WindowSystem &ws = windowSystem();
  if (liveWindow(topLevel) == nullptr || !acceptsInput(topLevel)) return;
  if (message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN) {
    if (ws.active != topLevel) SetActiveWindow(topLevel);
  }
  // Unlike in reportMouse, lParam carries the screen point here, as non-client messages require.
  postToQueue(MSG{topLevel, message, hitTest, packPoint(screen), time, screen});
}

void glimra::platform::reportCharacter(char c, DWORD time) {
  WindowSystem &ws = windowSystem();
  // The cast through unsigned char keeps a character above 127 from being sign-extended: 0xE9
  // stays 0xE9.
  postKeyboardInput(
      MSG{nullptr, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1, time, ws.lastMessagePos});
}

bool glimra::platform::keyReportedDown(UINT virtualKey) {
  return virtualKey < 256 && windowSystem().keys.reportedDown[virtualKey];
}

void glimra::platform::reportControlFocused(HWND control) {
  if (liveWindow(control) != nullptr && GetFocus() != control) SetFocus(control);
}

short GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey >= 256) return 0;
  // 0x8000 makes the short negative, hence the test for less than 0 in TranslateMessage. The
  // toggle bit is not reported.
  return windowSystem().keys.takenDown[virtualKey] ? static_cast<short>(0x8000) : 0;
}

BOOL TranslateMessage(const MSG *msg) {
  if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  char c = characterFor(static_cast<UINT>(msg->wParam), GetKeyState(VK_SHIFT) < 0);
  if (c == 0) return FALSE;
  UINT message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  MSG character{msg->hwnd,   message,   static_cast<WPARAM>(static_cast<unsigned char>(c)),
                msg->lParam, msg->time, msg->pt};
  // Put at the front, so the character comes before keys already waiting and typed text keeps its
  // order.
  windowSystem().queue.push_front({character, false});
  return TRUE;
}
