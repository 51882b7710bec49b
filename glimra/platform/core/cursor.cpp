// Cursors, icons and the beep.
#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

namespace {

struct CursorObject {
  unsigned id;
};

// A cursor handle is the address of an entry in this table, so the entries have to stay in place
// while handles are in use. An id without an entry here cannot be loaded.
CursorObject systemCursors[] = {{32512}, {32513}, {32514}, {32515}};

}  // namespace

HICON systemIcon(unsigned id) {
  WindowSystem &ws = windowSystem();
  // An icon is built on the first request for its id and reused later, so the same id gives the
  // same handle. The handle stays valid when the list grows, because each icon is held through its
  // own pointer.
  for (auto &icon : ws.systemIcons) {
    if (icon->systemId == id) return icon.get();
  }
  auto icon = std::make_unique<IconObject>();
  icon->systemId = id;
  icon->width = GetSystemMetrics(SM_CXICON);
  icon->height = GetSystemMetrics(SM_CYICON);
  HICON handle = icon.get();
  ws.systemIcons.push_back(std::move(icon));
  return handle;
}

HICON controlIcon(HWND control) {
  WindowObject *w = liveWindow(control);
  return w == nullptr ? nullptr : w->icon;
}

bool iconImage(HICON icon, int *width, int *height, const uint32_t **pixels) {
  auto *object = static_cast<IconObject *>(icon);
  // On false the three outputs are left untouched, so the result must be checked before they are
  // read.
  if (object == nullptr || object->pixels.empty()) return false;
  *width = object->width;
  *height = object->height;
  *pixels = object->pixels.data();
  return true;
}

unsigned cursorId(HCURSOR cursor) {
  // Compares addresses without dereferencing the handle, so null or a foreign handle simply gives
  // 0.
  for (CursorObject &c : systemCursors) {
    if (&c == cursor) return c.id;
  }
  return 0;
}

}  // namespace glimra::platform

using namespace glimra::platform;

HCURSOR LoadCursor(HINSTANCE instance, const char *name) {
  // Only predefined cursors exist: a null instance together with an integer id packed into the
  // name pointer.
  if (instance != nullptr || !IS_INTRESOURCE(name)) return nullptr;
  auto id = static_cast<unsigned>(reinterpret_cast<uintptr_t>(name));
  for (auto &c : systemCursors) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  WindowSystem &ws = windowSystem();
  HCURSOR previous = ws.cursor;
  ws.cursor = cursor;
  // The new cursor is stored before the host is told, so GetCursor called from the callback
  // already answers it. Setting the same cursor again does not call the host.
  if (cursor != previous && ws.host != nullptr && ws.host->cursorChanged != nullptr) ws.host->cursorChanged(cursor);
  return previous;
}

HCURSOR GetCursor() { return windowSystem().cursor; }

HICON LoadIcon(HINSTANCE instance, const char *name) {
  if (name == nullptr) return nullptr;
  if (instance == nullptr) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    auto id = static_cast<unsigned>(reinterpret_cast<uintptr_t>(name));
    return id >= 32512 && id <= 32516 ? systemIcon(id) : nullptr;
  }
  auto *resource = findResource(instance, &InstanceObject::icons, name);
  return resource == nullptr ? nullptr : resource->icon.get();
}

BOOL MessageBeep(UINT type) {
  WindowSystem &ws = windowSystem();
  // Without a host or a beep callback the call is silent and still reports success.
  if (ws.host != nullptr && ws.host->beep != nullptr) ws.host->beep(type);
  return TRUE;
}
