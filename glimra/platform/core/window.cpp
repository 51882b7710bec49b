// Windows: creation, destruction, titles, styles, parents and enabling.
#include <strings.h>
#include <algorithm>
#include <cstring>

#include "glimra/platform/core/clipboard.h"
#include "glimra/platform/core/device_context.h"
#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

// Creates windows, links them into the tables of the shared WindowSystem, changes their titles,
// styles and enabled state, and takes them down again. The map in WindowSystem owns the live
// objects, and callers' handles are resolved through liveWindow. Sending a message can run a
// window procedure that destroys the window, so creation and destruction look the handle up again
// after sending. A destroyed object leaves the map at once but waits in a graveyard, which
// collectDestroyedWindows empties when no dispatch is running. A class has to be registered before
// CreateWindow can find it by name.
WindowSystem &windowSystem() {
  static WindowSystem *system = [] {
    auto *s = new WindowSystem;
    setSystemPaletteChangedHandler(
        [](HWND realizer) { SendMessage(HWND_BROADCAST, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(realizer), 0); });
    return s;
  }();
  static bool builtinsRegistered = false;
  if (!builtinsRegistered) {
    // Set before the call, so that a registration that comes back through windowSystem(), as
    // RegisterClass does, does not start the registration again.
    builtinsRegistered = true;
    registerBuiltinClasses();
  }
  return *system;
}

// The handle serves only as a map key and is not dereferenced, so a handle whose window has
// already been unlinked may be passed in.
WindowObject *liveWindow(HWND window) {
  if (window == nullptr) return nullptr;
  auto &windows = windowSystem().windows;
  auto it = windows.find(window);
  return it == windows.end() ? nullptr : it->second.get();
}

bool isTopLevel(const WindowObject *w) { return (w->style & WS_CHILD) == 0; }

// Climbs the parent links to the first window without WS_CHILD. A top-level window yields itself,
// and a chain that ends at a dead handle yields null.
HWND topLevelOf(HWND window) {
  WindowObject *w = liveWindow(window);
  while (w != nullptr && !isTopLevel(w)) {
    window = w->parent;
    w = liveWindow(window);
  }
  return w == nullptr ? nullptr : window;
}

// The climb stops at the top-level window, so an owner does not count as an ancestor. A null or
// dead window gives false, even when both arguments are null.
bool isSameOrDescendant(HWND window, HWND ancestor) {
  for (WindowObject *w = liveWindow(window); w != nullptr; w = liveWindow(w->parent)) {
    if (window == ancestor) return true;
    if (isTopLevel(w)) return false;
    window = w->parent;
  }
  return false;
}

// Each window on the way up needs WS_VISIBLE, so one hidden parent hides its whole subtree. Being
// minimized is not considered here; callers that care test IsIconic as well.
bool isShownOnScreen(HWND window) {
  for (WindowObject *w = liveWindow(window); w != nullptr; w = liveWindow(w->parent)) {
    if ((w->style & WS_VISIBLE) == 0) return false;
    if (isTopLevel(w)) return true;
  }
  return false;
}

void notifyHost(HWND window, unsigned changes) {
  WindowSystem &ws = windowSystem();
  WindowObject *w = liveWindow(window);
  if (ws.host == nullptr || ws.host->windowChanged == nullptr || w == nullptr) return;
  // The host hears about top-level windows only. A change to a child is reported against its
  // top-level window as HOST_CONTROLS, whatever flags were passed in.
  if (!isTopLevel(w)) {
    window = topLevelOf(window);
    changes = HOST_CONTROLS;
  }
  if (window != nullptr) ws.host->windowChanged(window, changes);
}

void collectDestroyedWindows() {
  WindowSystem &ws = windowSystem();
  // While a dispatch is running, a caller further up the stack may still hold a pointer to a
  // window in the graveyard, so freeing waits for depth zero.
  if (ws.dispatchDepth != 0 || ws.graveyard.empty()) return;
  for (auto &dead : ws.graveyard) {
    HWND handle = dead.get();
    // Contexts that belong to a dead window are destroyed before the graveyard is cleared, while
    // the window object still exists.
    auto &contexts = ws.contexts;
    for (auto it = contexts.begin(); it != contexts.end();) {
      if (it->window == handle) {
        destroySurfaceDC(it->dc);
        it = contexts.erase(it);
      } else {
        ++it;
      }
    }
  }
  ws.graveyard.clear();
}

}  // namespace glimra::platform

using namespace glimra::platform;

namespace {

// Names compare without regard to case. A class of the same instance wins at once; one registered
// with a null instance is only the fallback, so the loop has to run on after finding it.
std::shared_ptr<WindowClassRecord> findClass(const char *name, HINSTANCE instance) {
  if (name == nullptr) return nullptr;
  std::shared_ptr<WindowClassRecord> global;
  for (auto &c : windowSystem().classes) {
    if (strcasecmp(c->name.c_str(), name) != 0) continue;
    if (c->instance == instance) return c;
    if (c->instance == nullptr) global = c;
  }
  return global;
}

int defaultPosition() {
  int n = static_cast<int>(windowSystem().topLevels.size());
  // Steps new windows down in a cascade of eight: with no top-level windows the result is 16, with
  // three 88, with seven 184, and with eight it is 16 again.
  return 16 + 24 * (n % 8);
}

// Where a new top-level window goes when the caller leaves it to the layer.
void resolveDefaults(int *x, int *y, int *width, int *height) {
  if (*x == CW_USEDEFAULT) *x = defaultPosition();
  if (*y == CW_USEDEFAULT) *y = defaultPosition();
  // Multiplying before dividing keeps the integer result close: on a 1024 by 768 screen the
  // default size is 768 by 576.
  if (*width == CW_USEDEFAULT) *width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
  if (*height == CW_USEDEFAULT) *height = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
}

// The menu comes from the instance that registered the class, or from the creating instance when
// the class has none. A numeric resource takes precedence over a name.
HMENU classMenu(const WindowClassRecord &cls, HINSTANCE instance) {
  HINSTANCE from = cls.instance != nullptr ? cls.instance : instance;
  if (cls.menuNumber != 0) return LoadMenu(from, MAKEINTRESOURCE(cls.menuNumber));
  if (!cls.menuName.empty()) return LoadMenu(from, cls.menuName.c_str());
  return nullptr;
}

// Removes the handle from the one list that holds it: topLevels, or the parent's children. If the
// parent is already gone there is no list left to update.
void detach(HWND window, WindowObject *w) {
  WindowSystem &ws = windowSystem();
  if (isTopLevel(w)) {
    std::erase(ws.topLevels, window);
  } else if (WindowObject *parent = liveWindow(w->parent)) {
    std::erase(parent->children, window);
  }
}

// WM_DESTROY to the window, then to its children; no unlinking yet.
void sendDestroyMessages(HWND window) {
  clipboardWindowDestroying(window);
  SendMessage(window, WM_DESTROY, 0, 0);
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return;
  // The loop needs a copy, because a WM_DESTROY handler may destroy child windows itself and so
  // change the list under way.
  std::vector<HWND> children = w->children;
  for (HWND child : children) sendDestroyMessages(child);
}

// Works from the leaves upward and clears focus, capture, last click and queued messages for each
// window, so that none of them goes on naming a dead handle. The children are copied because each
// recursive call erases its window from this list.
void unlinkTree(HWND window) {
  WindowSystem &ws = windowSystem();
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return;
  std::vector<HWND> children = w->children;
  for (HWND child : children) unlinkTree(child);
  if (ws.focus == window) ws.focus = nullptr;
  if (ws.capture == window) ws.capture = nullptr;
  if (ws.lastClick.window == window) ws.lastClick.valid = false;
  removeMessagesOf(window);
  // CreateWindow stores a child's menu argument as its id, so menus are destroyed for top-level
  // windows only.
  if (isTopLevel(w)) {
    if (w->menu != nullptr) DestroyMenu(w->menu);
    if (w->systemMenu != nullptr) DestroyMenu(w->systemMenu);
  }
  w->destroyed = true;
  detach(window, w);
  // Extracting the node takes the object out of the map without freeing it. From here liveWindow
  // no longer finds the handle, yet pointers held further up the stack stay valid until the
  // graveyard is cleared.
  auto node = ws.windows.extract(window);
  ws.graveyard.push_back(std::move(node.mapped()));
}

// After the active window went away: the owner, else the last visible one.
void activateSuccessor(HWND owner) {
  WindowSystem &ws = windowSystem();
  HWND next = nullptr;
  if (isShownOnScreen(owner) && IsWindowEnabled(owner)) {
    next = owner;
  } else {
    // Searches from the back of topLevels, where CreateWindow appends. The window that went away
    // is already unlinked and cannot be picked.
    for (auto it = ws.topLevels.rbegin(); it != ws.topLevels.rend(); ++it) {
      if (isShownOnScreen(*it) && !IsIconic(*it)) {
        next = *it;
        break;
      }
    }
  }
  if (next != nullptr) SetActiveWindow(next);
}

}  // namespace

ATOM RegisterClass(const WNDCLASS *wc) {
  if (wc == nullptr || wc->lpfnWndProc == nullptr || wc->lpszClassName == nullptr || wc->lpszClassName[0] == '\0') {
    return 0;
  }
  WindowSystem &ws = windowSystem();
  for (auto &c : ws.classes) {
    // Uniqueness is per instance, so two instances may each register the same name; findClass then
    // tells them apart.
    if (c->instance == wc->hInstance && strcasecmp(c->name.c_str(), wc->lpszClassName) == 0) return 0;
  }
  auto cls = std::make_shared<WindowClassRecord>();
  cls->name = wc->lpszClassName;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  if (wc->lpszMenuName != nullptr) {
    // The field holds either a string pointer or a small resource number, and must be tested
    // before it is read as a string.
    if (IS_INTRESOURCE(wc->lpszMenuName)) {
      cls->menuNumber = static_cast<WORD>(reinterpret_cast<uintptr_t>(wc->lpszMenuName));
    } else {
      cls->menuName = wc->lpszMenuName;
    }
  }
  ws.classes.push_back(cls);
  return static_cast<ATOM>(0xC000 + ws.classes.size());
}

BOOL UnregisterClass(const char *className, HINSTANCE instance) {
  WindowSystem &ws = windowSystem();
  auto cls = findClass(className, instance);
  // findClass may have fallen back to a class with a null instance. Insisting on an exact match
  // keeps an instance from removing a class it did not register.
  if (cls == nullptr || cls->instance != instance) return FALSE;
  for (auto &[handle, w] : ws.windows) {
    if (w->cls == cls) return FALSE;
  }
  std::erase(ws.classes, cls);
  return TRUE;
}

// Returns null for an unknown class, for a child without a live parent, when WM_CREATE answers -1,
// and when a handler destroys the window before creation ends. The window is entered in the tables
// before WM_CREATE, so its handler can already use the handle.
HWND CreateWindow(const char *className, const char *title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, void *param) {
  WindowSystem &ws = windowSystem();
  auto cls = findClass(className, instance);
  if (cls == nullptr) return nullptr;
  bool child = (style & WS_CHILD) != 0;
  if (child && liveWindow(parent) == nullptr) return nullptr;
  if (!child && (style & WS_POPUP) == 0) style |= WS_CAPTION;  // overlapped windows have one

  auto object = std::make_unique<WindowObject>();
  WindowObject *w = object.get();
  HWND handle = w;
  w->cls = cls;
  w->proc = cls->proc;
  w->instance = instance;
  // The three show-state bits are held back, so the window starts hidden and in normal state. The
  // local style keeps them for the ShowWindow call at the end.
  w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->title = title != nullptr ? title : "";
  if (child) {
    w->parent = parent;
    w->id = static_cast<int>(reinterpret_cast<intptr_t>(menu));
  } else {
    // An owner is a top-level window or null: if the caller passes a child control, the window
    // that contains it becomes the owner.
    w->owner = topLevelOf(parent);
    resolveDefaults(&x, &y, &width, &height);
    w->menu = menu != nullptr ? menu : classMenu(*cls, instance);
  }
  if ((style & WS_HSCROLL) != 0) w->hscroll = {0, 100, 0, true};
  if ((style & WS_VSCROLL) != 0) w->vscroll = {0, 100, 0, true};
  w->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
  w->normalRect = w->rect;
  // Needs style, menu, scroll bars and rectangle in place, since all of them decide how much room
  // is left for the client area.
  w->clientSize = clientSizeOf(w);
  if (!child) w->surface.reset(w->clientSize.cx, w->clientSize.cy, 0);

  ws.windows.emplace(handle, std::move(object));
  if (child) {
    liveWindow(parent)->children.push_back(handle);
  } else {
    ws.topLevels.push_back(handle);
    if (ws.host != nullptr && ws.host->windowCreated != nullptr) ws.host->windowCreated(handle);
  }

  CREATESTRUCT cs{param, instance, w->menu, parent, height, width, y, x, style, title, className};
  if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (liveWindow(handle) == nullptr) return nullptr;
  // Measured afresh, since the WM_CREATE handler may have resized the window or changed its style.
  SIZE size = clientSizeOf(w);
  SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
  SendMessage(handle, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  // The WM_SIZE and WM_MOVE handlers may have destroyed the window, hence the lookup. With both
  // bits set, maximized wins over minimized.
  if ((style & WS_VISIBLE) != 0 && liveWindow(handle) != nullptr) {
    ShowWindow(handle, (style & WS_MAXIMIZE) != 0   ? SW_SHOWMAXIMIZED
                       : (style & WS_MINIMIZE) != 0 ? SW_SHOWMINIMIZED
                                                    : SW_SHOW);
  }
  if (child) notifyHost(handle, HOST_CONTROLS);
  return liveWindow(handle) != nullptr ? handle : nullptr;
}

// Owned windows go first, then WM_DESTROY runs from the window down to its children, WM_NCDESTROY
// follows, the host is told, and only then is the tree unlinked. Handlers and host thus still find
// the window by its handle.
BOOL DestroyWindow(HWND window) {
  WindowSystem &ws = windowSystem();
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return FALSE;
  if (isTopLevel(w)) {
    // Collected first, because each nested DestroyWindow erases from topLevels and would upset a
    // loop over it.
    std::vector<HWND> owned;
    for (HWND t : ws.topLevels) {
      WindowObject *o = liveWindow(t);
      if (o != nullptr && o->owner == window) owned.push_back(t);
    }
    for (HWND t : owned) DestroyWindow(t);
  }
  // These values are taken before any message goes out, as the steps after unlinking still need
  // them.
  bool wasActive = ws.active == window;
  HWND owner = w->owner;
  HWND parent = w->parent;
  RECT where = w->rect;
  bool top = isTopLevel(w);
  bool covering = top && isShownOnScreen(window) && !IsIconic(window);
  if (isSameOrDescendant(ws.focus, window)) ws.focus = nullptr;
  sendDestroyMessages(window);
  // A handler may have destroyed this same window; the nested call has then done the remaining
  // work.
  if (liveWindow(window) == nullptr) return TRUE;
  SendMessage(window, WM_NCDESTROY, 0, 0);
  if (top && ws.host != nullptr && ws.host->windowDestroyed != nullptr) ws.host->windowDestroyed(window);
  unlinkTree(window);
  if (covering) invalidateUncovered(window, where);
  if (wasActive) {
    // Cleared before a successor is activated, so that the dead handle is no longer recorded as
    // the active window.
    ws.active = nullptr;
    activateSuccessor(owner);
  }
  if (!top) {
    // A child's rectangle is in its parent's client coordinates, so it can be invalidated there
    // unchanged.
    InvalidateRect(parent, &where, TRUE);
    notifyHost(parent, HOST_CONTROLS);
  }
  return TRUE;
}

BOOL IsWindow(HWND window) { return liveWindow(window) != nullptr ? TRUE : FALSE; }

LONG GetWindowLong(HWND window, int index) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return 0;
  if (index == GWL_STYLE) return static_cast<LONG>(w->style);
  if (index == GWL_ID) return w->id;
  return 0;
}

LONG SetWindowLong(HWND window, int index, LONG value) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return 0;
  if (index == GWL_ID) {
    LONG old = w->id;
    w->id = value;
    return old;
  }
  if (index != GWL_STYLE) return 0;
  LONG old = static_cast<LONG>(w->style);
  // These bits record state that ShowWindow and EnableWindow manage. They keep their present
  // values, so passing a style without WS_VISIBLE does not hide the window.
  constexpr DWORD kept = WS_MINIMIZE | WS_MAXIMIZE | WS_VISIBLE | WS_DISABLED;
  w->style = (static_cast<DWORD>(value) & ~kept) | (w->style & kept);
  w->hscroll.shown = (w->style & WS_HSCROLL) != 0;
  w->vscroll.shown = (w->style & WS_VSCROLL) != 0;
  if (isTopLevel(w) && IsZoomed(window)) {
    ShowWindow(window, SW_SHOWMAXIMIZED);  // the frame may now lie elsewhere
  }
  // The new style may change frame and scroll bars, so the client area has to be worked out again
  // even though the outer rectangle stays.
  clientAreaChanged(window);
  notifyHost(window, HOST_STYLE | HOST_GEOMETRY);
  return old;
}

HINSTANCE GetWindowInstance(HWND window) {
  WindowObject *w = liveWindow(window);
  return w == nullptr ? nullptr : w->instance;
}

BOOL SetWindowText(HWND window, const char *text) {
  if (liveWindow(window) == nullptr) return FALSE;
  SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
  return TRUE;
}

int GetWindowText(HWND window, char *out, int size) {
  if (out == nullptr || size <= 0) return 0;
  // Leaves the caller with a valid empty string even if the handle is dead.
  out[0] = '\0';
  if (liveWindow(window) == nullptr) return 0;
  return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(out)));
}

int GetWindowTextLength(HWND window) {
  if (liveWindow(window) == nullptr) return 0;
  return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

// Answers GW_CHILD and GW_HWNDNEXT only. Siblings follow the order of the parent's children list,
// and a window without a parent has no next one.
HWND GetWindow(HWND window, UINT command) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return nullptr;
  if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  WindowObject *parent = command == GW_HWNDNEXT && w->parent != nullptr ? liveWindow(w->parent) : nullptr;
  if (parent == nullptr) return nullptr;
  auto at = std::find(parent->children.begin(), parent->children.end(), window);
  return at == parent->children.end() || at + 1 == parent->children.end() ? nullptr : *(at + 1);
}

HWND GetParent(HWND window) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return nullptr;
  return isTopLevel(w) ? w->owner : w->parent;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0 ? TRUE : FALSE;
  // Nothing changes and no WM_ENABLE is sent if the window is already in the wanted state. The
  // result is the earlier disabled state, not success: enabling an enabled window returns FALSE.
  if (static_cast<bool>(enable) == !wasDisabled) return wasDisabled;
  WindowSystem &ws = windowSystem();
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // A disabled window must not keep the focus or the capture, nor may a window inside it.
    if (isSameOrDescendant(ws.focus, window)) SetFocus(nullptr);
    if (isSameOrDescendant(ws.capture, window)) ws.capture = nullptr;
  }
  SendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
  notifyHost(window, HOST_ENABLED);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  WindowObject *w = liveWindow(window);
  // Looks at the window's own bit only; a child of a disabled parent still counts as enabled.
  return w != nullptr && (w->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}
