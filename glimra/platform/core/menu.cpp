// Menus: menu bars and popups built from resource tables or by calls, their
// check marks and greying, and the system menu.
#include <algorithm>
#include <cstring>

#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

namespace {

// Looks the handle up without following it, so null or an already destroyed menu gives null.
MenuObject *liveMenu(HMENU menu) {
  auto &menus = windowSystem().menus;
  auto it = menus.find(menu);
  return it == menus.end() ? nullptr : it->second.get();
}

// Searches downwards through all nested popups, so a change deep in a menu can be traced to the
// window that shows it.
bool contains(HMENU menu, HMENU wanted) {
  if (menu == wanted) return true;
  MenuObject *m = liveMenu(menu);
  if (m == nullptr) return false;
  return std::any_of(m->items.begin(), m->items.end(),
                     [&](const MenuItemRecord &item) { return item.popup != nullptr && contains(item.popup, wanted); });
}

HMENU newMenu(bool popup) {
  auto object = std::make_unique<MenuObject>();
  object->isPopup = popup;
  // The handle is the object's own address. It must be read before the pointer is moved into the
  // table, and it stays valid because the object itself does not move.
  HMENU handle = object.get();
  windowSystem().menus.emplace(handle, std::move(object));
  return handle;
}

constexpr UINT stateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;

// Builds one level of a resource table starting at *i, up to its MF_END.
void buildLevel(HMENU menu, const std::vector<MenuTemplateItem> &items, size_t *i) {
  while (*i < items.size()) {
    // The position is shared by all levels: a nested call uses up the popup's own items, and this
    // level goes on behind them.
    const MenuTemplateItem &item = items[(*i)++];
    if ((item.flags & MF_POPUP) != 0) {
      HMENU popup = newMenu(true);
      // The popup is filled before it is attached. For File (popup), Open, Exit (MF_END), Help
      // (popup, MF_END), About (MF_END), the nested call takes Open and Exit, and Help is the next
      // item on the outer level.
      buildLevel(popup, items, i);
      AppendMenu(menu, MF_POPUP | (item.flags & stateBits), reinterpret_cast<uintptr_t>(popup), item.text);
    } else {
      AppendMenu(menu, item.flags & (stateBits | MF_SEPARATOR), item.id, item.text);
    }
    // For a popup this is tested after its children are read, since MF_END on the popup item
    // closes the level that holds it and not the one inside.
    if ((item.flags & MF_END) != 0) return;
  }
}

}  // namespace

// Tells the host about each top-level window whose menu bar or system menu contains the changed
// menu. A menu attached to no window causes no notice.
void menuChanged(HMENU menu) {
  WindowSystem &ws = windowSystem();
  for (HWND top : ws.topLevels) {
    WindowObject *w = liveWindow(top);
    if (w != nullptr && (contains(w->menu, menu) || contains(w->systemMenu, menu))) notifyHost(top, HOST_MENU);
  }
}

// With MF_BYPOSITION only this menu's own items count. Otherwise the search goes by id, depth
// first in item order, and the first match wins; popups and separators never match by id. The
// pointer refers into the item vector, so appending to that menu may invalidate it.
MenuItemRecord *findMenuItem(HMENU menu, UINT item, UINT flags, HMENU *owningMenu) {
  MenuObject *m = liveMenu(menu);
  if (m == nullptr) return nullptr;
  if ((flags & MF_BYPOSITION) != 0) {
    if (item >= m->items.size()) return nullptr;
    if (owningMenu != nullptr) *owningMenu = menu;
    return &m->items[item];
  }
  for (MenuItemRecord &record : m->items) {
    if (record.popup != nullptr) {
      if (MenuItemRecord *found = findMenuItem(record.popup, item, flags, owningMenu)) return found;
    } else if ((record.flags & MF_SEPARATOR) == 0 && record.id == item) {
      if (owningMenu != nullptr) *owningMenu = menu;
      return &record;
    }
  }
  return nullptr;
}

void destroyMenuTree(HMENU menu) {
  WindowSystem &ws = windowSystem();
  MenuObject *m = liveMenu(menu);
  if (m == nullptr) return;
  // Popups go first, while the list that names them still exists. Erasing this menu at the end
  // frees that list.
  for (const MenuItemRecord &item : m->items) {
    if (item.popup != nullptr) destroyMenuTree(item.popup);
  }
  // Clears the handle in every window that used this menu, so none keeps one to a destroyed menu.
  for (auto &[handle, w] : ws.windows) {
    if (w->menu == menu) w->menu = nullptr;
    if (w->systemMenu == menu) w->systemMenu = nullptr;
  }
  ws.menus.erase(menu);
}

}  // namespace glimra::platform

using namespace glimra::platform;

HMENU CreateMenu() { return newMenu(false); }
HMENU CreatePopupMenu() { return newMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  if (liveMenu(menu) == nullptr) return FALSE;
  destroyMenuTree(menu);
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t id, const char *text) {
  MenuObject *m = liveMenu(menu);
  if (m == nullptr) return FALSE;
  MenuItemRecord item;
  // Other bits are dropped, so the stored flags hold only state and kind, and GetMenuState returns
  // just these.
  item.flags = flags & (stateBits | MF_SEPARATOR | MF_POPUP);
  if ((flags & MF_POPUP) != 0) {
    item.popup = reinterpret_cast<HMENU>(id);
    // A popup must exist before it is attached; otherwise nothing is added.
    if (liveMenu(item.popup) == nullptr) return FALSE;
  } else {
    item.id = static_cast<UINT>(id);
  }
  if ((flags & MF_SEPARATOR) == 0 && text != nullptr) item.text = text;
  m->items.push_back(std::move(item));
  menuChanged(menu);
  return TRUE;
}

HMENU LoadMenu(HINSTANCE instance, const char *name) {
  const auto *resource = findResource(instance, &InstanceObject::menus, name);
  if (resource == nullptr) return nullptr;
  HMENU bar = newMenu(false);
  // A level ends at its MF_END, so the loop calls again while items remain. Each call takes at
  // least one item, which guarantees an end.
  size_t i = 0;
  while (i < resource->items.size()) buildLevel(bar, resource->items, &i);
  return bar;
}

BOOL SetMenu(HWND window, HMENU menu) {
  WindowObject *w = liveWindow(window);
  // Only top-level windows carry a menu. Null is accepted and removes the present one, which is
  // not destroyed here.
  if (w == nullptr || !isTopLevel(w) || (menu != nullptr && liveMenu(menu) == nullptr)) return FALSE;
  w->menu = menu;
  clientAreaChanged(window);
  notifyHost(window, HOST_MENU);
  return TRUE;
}

HMENU GetMenu(HWND window) {
  WindowObject *w = liveWindow(window);
  return w == nullptr || !isTopLevel(w) ? nullptr : w->menu;
}

void DrawMenuBar(HWND window) { notifyHost(window, HOST_MENU); }

HMENU GetSubMenu(HMENU menu, int position) {
  MenuObject *m = liveMenu(menu);
  if (m == nullptr || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
  return m->items[static_cast<size_t>(position)].popup;
}

int GetMenuItemCount(HMENU menu) {
  MenuObject *m = liveMenu(menu);
  return m == nullptr ? -1 : static_cast<int>(m->items.size());
}

UINT GetMenuItemID(HMENU menu, int position) {
  MenuObject *m = liveMenu(menu);
  if (m == nullptr || position < 0 || position >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
  const MenuItemRecord &item = m->items[static_cast<size_t>(position)];
  // A popup has no id of its own, so it gives the same -1 as a bad position.
  return item.popup != nullptr ? static_cast<UINT>(-1) : item.id;
}

int CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  HMENU owning = nullptr;
  MenuItemRecord *record = findMenuItem(menu, item, flags, &owning);
  if (record == nullptr) return -1;
  int previous = static_cast<int>(record->flags & MF_CHECKED);
  // Only the check bit is taken from flags, so MF_BYPOSITION in the same argument doesn't end up
  // in the record. The caller gets the earlier state back, or -1 when there is no such item.
  record->flags = (record->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  menuChanged(owning);
  return previous;
}

int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  HMENU owning = nullptr;
  MenuItemRecord *record = findMenuItem(menu, item, flags, &owning);
  if (record == nullptr) return -1;
  int previous = static_cast<int>(record->flags & (MF_GRAYED | MF_DISABLED));
  // Greyed and disabled are replaced together: passing neither bit enables the item.
  record->flags = (record->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  menuChanged(owning);
  return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuItemRecord *record = findMenuItem(menu, item, flags);
  return record == nullptr ? static_cast<UINT>(-1) : record->flags;
}

int GetMenuString(HMENU menu, UINT item, char *out, int size, UINT flags) {
  MenuItemRecord *record = findMenuItem(menu, item, flags);
  if (record == nullptr || out == nullptr || size <= 0) return 0;
  // One byte is kept for the terminator: a size of 5 turns "&Close" into "&Clo" and returns 4.
  size_t n = std::min(record->text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(out, record->text.data(), n);
  out[n] = '\0';
  return static_cast<int>(n);
}

HMENU GetSystemMenu(HWND window, BOOL revert) {
  WindowObject *w = liveWindow(window);
  if (w == nullptr || !isTopLevel(w) || (w->style & WS_SYSMENU) == 0) return nullptr;
  // Reverting discards the window's own copy with all changes made to it, and the block below
  // builds a fresh one in the same call.
  if (revert && w->systemMenu != nullptr) {
    destroyMenuTree(w->systemMenu);
    w->systemMenu = nullptr;
  }
  // Built on first request and then kept, so changes a program makes to it last until it reverts.
  if (w->systemMenu == nullptr) {
    HMENU m = newMenu(true);
    AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(m, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_CLOSE, "&Close");
    w->systemMenu = m;
  }
  return w->systemMenu;
}
