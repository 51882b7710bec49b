// Accelerator tables: keys that become commands before a message is
// translated and dispatched.
#include "glimra/platform/core/window_system.h"

using namespace glimra::platform;

namespace {

// GetKeyState sets the top bit of its result while the key is down, which makes the value
// negative.
bool held(int key) { return GetKeyState(key) < 0; }

// Virtual-key entries match key-down messages, the others character messages. Modifiers must agree
// exactly: an entry without FCONTROL is passed over while Control is down. Shift and Control are
// not compared for character entries.
bool matches(const ACCEL &entry, const MSG &msg) {
  bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  bool character = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
  bool virtualKey = (entry.fVirt & FVIRTKEY) != 0;
  if (virtualKey ? !keyDown : !character) return false;
  if (entry.key != msg.wParam) return false;
  // Bit 29 of lParam is the context code, set when Alt was down.
  bool alt = ((msg.lParam >> 29) & 1) != 0;
  if (((entry.fVirt & FALT) != 0) != alt) return false;
  if (!virtualKey) return true;
  return ((entry.fVirt & FSHIFT) != 0) == held(VK_SHIFT) && ((entry.fVirt & FCONTROL) != 0) == held(VK_CONTROL);
}

// A command that is an item of the menu bar is checked against its state
// after WM_INITMENU, as choosing it from the menu would be.
void sendCommand(HWND window, WORD command) {
  HMENU menu = GetMenu(window);
  if (menu != nullptr && findMenuItem(menu, command, MF_BYCOMMAND) != nullptr) {
    SendMessage(window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    // The WM_INITMENU handler may change or replace the menu, so both menu and item are looked up
    // afresh.
    MenuItemRecord *item = findMenuItem(GetMenu(window), command, MF_BYCOMMAND);
    if (item != nullptr && (item->flags & (MF_GRAYED | MF_DISABLED)) != 0) return;
  }
  SendMessage(window, WM_COMMAND, command, MAKELPARAM(0, 1));
}

}  // namespace

HACCEL LoadAccelerators(HINSTANCE instance, const char *name) {
  const auto *resource = findResource(instance, &InstanceObject::accelerators, name);
  if (resource == nullptr) return nullptr;
  auto table = std::make_unique<AcceleratorObject>();
  table->entries = resource->entries;
  HACCEL handle = table.get();
  // The handle is the object's own address, taken before the move empties table.
  windowSystem().accelerators.emplace(handle, std::move(table));
  return handle;
}

// The first matching entry wins. The result is 1 even when a greyed item kept the command from
// being sent, so the key still counts as handled.
int TranslateAccelerator(HWND window, HACCEL table, MSG *msg) {
  WindowSystem &ws = windowSystem();
  auto it = ws.accelerators.find(table);
  if (it == ws.accelerators.end() || msg == nullptr || liveWindow(window) == nullptr) return 0;
  for (const ACCEL &entry : it->second->entries) {
    if (!matches(entry, *msg)) continue;
    sendCommand(window, entry.cmd);
    return 1;
  }
  return 0;
}
