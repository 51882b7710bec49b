// Program instances and the resource tables registered with them.
#include <strings.h>

#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

// An integer name matches only an entry whose string is empty, and a text name only one whose
// string is not, so the two kinds never match each other. Text compares without regard to case:
// "MAIN" and "main" are the same name.
bool resourceNameMatches(const InstanceObject::Named &entry, const char *name) {
  if (IS_INTRESOURCE(name)) {
    return entry.name.empty() && entry.number == static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
  }
  return !entry.name.empty() && strcasecmp(entry.name.c_str(), name) == 0;
}

}  // namespace glimra::platform

using namespace glimra::platform;

namespace {

// The handle is only compared as a map key and not dereferenced, so one that has been destroyed
// gives nullptr.
InstanceObject *liveInstance(HINSTANCE instance) {
  auto &instances = windowSystem().instances;
  auto it = instances.find(instance);
  return it == instances.end() ? nullptr : it->second.get();
}

// Looks through one table at a time, so a menu and a dialog of the same instance may share a name.
template <typename Entry>
bool taken(const std::vector<Entry> &entries, const char *name) {
  for (const Entry &e : entries) {
    if (resourceNameMatches(e, name)) return true;
  }
  return false;
}

// Fills either the number or the string and leaves the other at its default. An empty string is
// refused because an empty name is what marks an entry as numbered.
bool nameIt(InstanceObject::Named *entry, const char *name) {
  if (name == nullptr) return false;
  if (IS_INTRESOURCE(name)) {
    entry->number = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    return entry->number != 0;
  }
  entry->name = name;
  return !entry->name.empty();
}

}  // namespace

HINSTANCE createProgramInstance() {
  auto instance = std::make_unique<InstanceObject>();
  // The object's own address is the handle; it is read before the move, which empties the pointer.
  HINSTANCE handle = instance.get();
  windowSystem().instances.emplace(handle, std::move(instance));
  return handle;
}

void destroyProgramInstance(HINSTANCE instance) {
  WindowSystem &ws = windowSystem();
  // Drops the instance's classes along with it. Windows still alive hold a shared reference to
  // their class record, so the record outlasts this list.
  std::erase_if(ws.classes, [instance](const auto &c) { return c->instance == instance; });
  ws.instances.erase(instance);
}

BOOL registerMenuResource(HINSTANCE instance, const char *name, const MenuTemplateItem *items, size_t count) {
  InstanceObject *in = liveInstance(instance);
  InstanceObject::MenuResource entry;
  // The null test on the instance must precede the use of its table. The entry is local until it
  // is pushed, so a refusal changes nothing.
  if (in == nullptr || items == nullptr || count == 0 || !nameIt(&entry, name) || taken(in->menus, name)) return FALSE;
  // The elements are copied, so the caller's array need not outlive the call.
  entry.items.assign(items, items + count);
  in->menus.push_back(std::move(entry));
  return TRUE;
}

BOOL registerAcceleratorResource(HINSTANCE instance, const char *name, const ACCEL *entries, size_t count) {
  InstanceObject *in = liveInstance(instance);
  InstanceObject::AcceleratorResource entry;
  if (in == nullptr || entries == nullptr || count == 0 || !nameIt(&entry, name) || taken(in->accelerators, name)) {
    return FALSE;
  }
  entry.entries.assign(entries, entries + count);
  in->accelerators.push_back(std::move(entry));
  return TRUE;
}

BOOL registerDialogResource(HINSTANCE instance, const char *name, const DialogTemplate *dialog) {
  InstanceObject *in = liveInstance(instance);
  InstanceObject::DialogResource entry;
  // A null item array is accepted only with a count of zero, that is, for a dialog without
  // controls.
  if (in == nullptr || dialog == nullptr || (dialog->items == nullptr && dialog->itemCount != 0) ||
      !nameIt(&entry, name) || taken(in->dialogs, name)) {
    return FALSE;
  }
  // Only the pointer is kept, so the template must stay valid for as long as the resource can be
  // used.
  entry.dialog = dialog;
  in->dialogs.push_back(std::move(entry));
  return TRUE;
}

BOOL registerIconResource(HINSTANCE instance, const char *name, int width, int height, const uint32_t *pixels) {
  InstanceObject *in = liveInstance(instance);
  InstanceObject::IconResource entry;
  if (in == nullptr || pixels == nullptr || width <= 0 || height <= 0 || !nameIt(&entry, name) ||
      taken(in->icons, name)) {
    return FALSE;
  }
  entry.icon = std::make_unique<IconObject>();
  entry.icon->width = width;
  entry.icon->height = height;
  // The cast makes the product a size_t rather than an int. The caller must supply width times
  // height pixels: 32 by 32 reads 1024 of them.
  entry.icon->pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
  in->icons.push_back(std::move(entry));
  return TRUE;
}
