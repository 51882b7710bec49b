// Layer-internal state of the window services: the objects behind HWND,
// HMENU, HACCEL and HINSTANCE, and the one program-wide record that holds
// them with the message queue and the input state.
#ifndef GLIMRA_PLATFORM_CORE_WINDOW_SYSTEM_H
#define GLIMRA_PLATFORM_CORE_WINDOW_SYSTEM_H

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "glimra/platform/core/host.h"
#include "glimra/platform/core/region.h"
#include "glimra/platform/core/surface.h"
#include "glimra/platform/core/user.h"

struct WindowClassRecord {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
  WORD menuNumber = 0;
};

struct ScrollBarState {
  int min = 0;
  int max = 0;
  int pos = 0;
  bool shown = false;
};

// What a dialog window keeps besides its window.
struct DialogState {
  DLGPROC proc = nullptr;
  int baseUnitX = 0;
  int baseUnitY = 0;
  bool ended = false;
  int result = 0;
  UINT messageBoxType = 0;
  bool isMessageBox = false;
};

// An edit field: selection from anchor to caret (character indices).
struct EditState {
  int anchor = 0;
  int caret = 0;
  int limit = EDIT_DEFAULT_LIMIT;
  int scrollX = 0;  // pixels of the text scrolled off to the left
  bool bordered = false;
};

// A list box; it draws its own border and scroll bar inside its client
// area.
struct ListBoxState {
  std::vector<std::string> items;
  int selected = -1;
  int top = 0;
  bool redraw = true;
  bool bordered = false;
  bool scrollBar = false;
  int thumbGrab = -1;  // where on the thumb the pointer holds it, -1 when not
};

struct WindowObject {
  std::shared_ptr<WindowClassRecord> cls;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  DWORD style = 0;
  std::string title;
  HWND parent = nullptr;  // children only
  HWND owner = nullptr;   // top-level windows only
  std::vector<HWND> children;
  int id = 0;
  HMENU menu = nullptr;
  HMENU systemMenu = nullptr;
  RECT rect{};                        // outer: screen coordinates, or the parent's client coordinates
  RECT normalRect{};                  // the outer rectangle to restore to
  glimra::platform::Surface surface;  // client pixels of a top-level window
  glimra::platform::Region update;    // client coordinates
  bool eraseNeeded = false;
  ScrollBarState hscroll;
  ScrollBarState vscroll;
  bool destroyed = false;
  std::unique_ptr<DialogState> dialog;
  // Controls: check state and pressed look of buttons, icon of static icons.
  UINT checkState = 0;
  bool pressed = false;
  HICON icon = nullptr;
  std::unique_ptr<EditState> edit;
  std::unique_ptr<ListBoxState> listBox;
  SIZE clientSize{};          // as last announced with WM_SIZE
  int menuBarWidth = 0;       // what the desktop needs for the menu bar on one line; 0: not told
  int captionWidth = 0;       // what the desktop needs for a dialog's caption whole; 0: not told
  bool acceptsFiles = false;  // DragAcceptFiles
};

struct MenuItemRecord {
  UINT flags = 0;
  UINT id = 0;
  std::string text;
  HMENU popup = nullptr;
};

struct MenuObject {
  bool isPopup = false;
  std::vector<MenuItemRecord> items;
};

struct AcceleratorObject {
  std::vector<ACCEL> entries;
};

struct IconObject {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  unsigned systemId = 0;  // IDI_* number of a system icon
};

struct InstanceObject {
  struct Named {
    std::string name;
    WORD number = 0;
  };
  struct MenuResource : Named {
    std::vector<MenuTemplateItem> items;
  };
  struct AcceleratorResource : Named {
    std::vector<ACCEL> entries;
  };
  struct DialogResource : Named {
    const DialogTemplate *dialog = nullptr;
  };
  struct IconResource : Named {
    std::unique_ptr<IconObject> icon;
  };
  std::vector<MenuResource> menus;
  std::vector<AcceleratorResource> accelerators;
  std::vector<DialogResource> dialogs;
  std::vector<IconResource> icons;
};

namespace glimra::platform {

struct OpenContext {
  HDC dc;
  HWND window;
};

struct KeyboardState {
  bool reportedDown[256] = {};  // as the host last reported
  bool takenDown[256] = {};     // as of the last key message taken from the queue
};

struct ClickMemory {
  HWND window = nullptr;
  UINT message = 0;
  DWORD time = 0;
  POINT pt{};
  bool valid = false;
};

// A queued message; keyboard input finds its window (the focus, else the
// active window) only when it is taken, as a desktop's input queue does.
struct QueuedMessage {
  MSG msg;
  bool toFocus = false;
};

struct TimerRecord {
  HWND window;
  UINT id;
  UINT elapse;   // milliseconds
  uint64_t due;  // milliseconds of the steady clock
};

struct WindowSystem {
  const HostHooks *host = nullptr;
  std::vector<std::shared_ptr<WindowClassRecord>> classes;
  std::map<HWND, std::unique_ptr<WindowObject>> windows;
  std::vector<HWND> topLevels;  // creation order
  std::vector<std::unique_ptr<WindowObject>> graveyard;
  std::map<HMENU, std::unique_ptr<MenuObject>> menus;
  std::map<HACCEL, std::unique_ptr<AcceleratorObject>> accelerators;
  std::map<HINSTANCE, std::unique_ptr<InstanceObject>> instances;
  std::deque<QueuedMessage> queue;
  std::vector<TimerRecord> timers;
  // Counts what arrived for the queue; WaitMessage waits for more than
  // there was when the queue was last looked at.
  unsigned long arrivals = 0;
  unsigned long arrivalsSeen = 0;
  bool quitPending = false;
  int quitCode = 0;
  DWORD lastMessageTime = 0;
  POINT lastMessagePos{};
  HWND focus = nullptr;
  HWND active = nullptr;
  // The window a host is reporting the desktop made active: asking the
  // desktop to activate it again would come back as another report.
  HWND activatedByDesktop = nullptr;
  HWND capture = nullptr;
  HCURSOR cursor = nullptr;
  KeyboardState keys;
  ClickMemory lastClick;
  std::vector<OpenContext> contexts;
  int dispatchDepth = 0;
  std::vector<std::unique_ptr<IconObject>> systemIcons;
};

// The one record; created on first use.
WindowSystem &windowSystem();

// A live window, or null for a handle that is null, destroyed or unknown.
WindowObject *liveWindow(HWND window);
bool isTopLevel(const WindowObject *w);
// The top-level window a window belongs to (itself for a top-level one).
HWND topLevelOf(HWND window);
bool isSameOrDescendant(HWND window, HWND ancestor);
// Whether the window and all its ancestors are visible.
bool isShownOnScreen(HWND window);

// Geometry: the client rectangle inside the outer one, as offsets.
RECT clientInsets(const WindowObject *w);
// Where the window's client (0, 0) lies on its top-level window's surface.
POINT surfaceOriginOf(HWND window);
// The window's client area on its top-level surface, cut to its ancestors.
Region drawableRegionOf(HWND window);
// Recomputes the client area after a change of style, menu or scroll bars,
// keeping the outer rectangle; resizes the surface and sends WM_SIZE.
void clientAreaChanged(HWND window);
// Sets the outer rectangle (ShowWindow and the host), sending WM_MOVE and
// WM_SIZE as they apply.
void setOuterRect(HWND window, const RECT &r, bool redraw);
// The client size the window has now (0 x 0 when minimised).
SIZE clientSizeOf(const WindowObject *w);
// The outer size that leaves roomWidth x roomHeight for the client area and
// the shown scroll bars, the menu bar laid out at that outer width.
SIZE outerSizeForRoom(const WindowObject *w, int roomWidth, int roomHeight);
// Outer size (for a given style and menu) around a client size.
RECT outerRectFor(const RECT &client, DWORD style, HMENU menu, int outerWidthForMenu);
// An outer rectangle moved onto the screen where it fits.
RECT keptOnScreen(RECT r);
int menuBarHeight(HMENU menu, int outerWidth);
// The narrowest outer width that shows the window's menu bar on one line; 0
// for a window without one.
int narrowestOuterWidth(const WindowObject *w);

// The top-level window gone, which covered screenArea, was destroyed,
// hidden or minimised: what it covered of the other shown windows' client
// areas is to be erased and painted (the layer keeps no stacking order, so
// every such window it overlaps).
void invalidateUncovered(HWND gone, const RECT &screenArea);
// Tells the host, when one is installed.
void notifyHost(HWND window, unsigned changes);
void presentWindow(HWND window, const RECT &area);
// Presents top-level windows that have contexts open (drawing in progress).
void presentOpenContexts();

// Queue helpers.
// Something for the queue arrived (posted, quit, invalidated).
void noteArrival();
void postToQueue(const MSG &msg);
void postKeyboardInput(const MSG &msg);
// Drops the window's posted messages and its timers.
void removeMessagesOf(HWND window);
// Frees destroyed windows once no procedure runs.
void collectDestroyedWindows();

// Dialog internals shared by dialogs and message boxes.
HWND createDialogWindow(HINSTANCE instance, DWORD style, const RECT &outer, const char *caption, HWND owner,
                        DLGPROC proc, int baseUnitX, int baseUnitY);
void initialiseDialog(HWND dialog, LPARAM initParam);
int runModalLoop(HWND dialog, HWND owner);
void measureFontUnits(int *baseUnitX, int *baseUnitY);

// Built-in classes (buttons, statics, dialogs).
void registerBuiltinClasses();
void registerControlClasses();
void registerEditClass();
void registerListBoxClass();
// Whether the window is a push button, plain or default.
bool isPushButton(HWND window);
// The names of the current folder (or the folder the pattern names) that
// match pattern and the DDL_* attribute, folders as "[name]"; false when
// the folder cannot be listed.
bool listFolder(const char *pattern, UINT attribute, std::vector<std::string> *names);
// Draws a 1-pixel black frame just inside r.
void drawControlFrame(HDC dc, const RECT &r);
// Sends a control's notification (WM_COMMAND with the code) to its parent.
void notifyParent(HWND control, UINT code);
void postNotification(HWND control, UINT code);
extern const char *const DIALOG_CLASS;

// Menus: every live menu that is shown as some window's bar, directly or as
// a popup of it, tells the host about changes.
void menuChanged(HMENU menu);
MenuItemRecord *findMenuItem(HMENU menu, UINT item, UINT flags, HMENU *owningMenu = nullptr);
void destroyMenuTree(HMENU menu);

// Resources.
bool resourceNameMatches(const InstanceObject::Named &entry, const char *name);

// The entry of that name in one of the instance's tables; null when the
// instance or the name is unknown.
template <typename Entry>
Entry *findResource(HINSTANCE instance, std::vector<Entry> InstanceObject::*table, const char *name) {
  auto &instances = windowSystem().instances;
  auto it = instances.find(instance);
  if (it == instances.end() || name == nullptr) return nullptr;
  for (Entry &resource : it->second.get()->*table) {
    if (resourceNameMatches(resource, name)) return &resource;
  }
  return nullptr;
}
HICON systemIcon(unsigned id);

// Input.
void updateTakenKeyState(const MSG &msg);
void resetInput();

}  // namespace glimra::platform

#endif
