// The clipboard: one for the process, with delayed rendering by its owner,
// standing in for the desktop's when the host connects the two.
#include "glimra/platform/core/clipboard.h"

#include <algorithm>
#include <vector>

#include "glimra/platform/core/gdi_object.h"
#include "glimra/platform/core/kernel.h"
#include "glimra/platform/core/window_system.h"

namespace {

using namespace glimra::platform;

// data is null while the format waits for its owner to render it; a
// delayed format's rendering lasts only until the next request, which the
// owner renders again from what it holds then.
struct ClipboardEntry {
  UINT format;
  HANDLE data;
  bool delayed = false;
};

struct ClipboardState {
  bool open = false;
  // Can be null while open is set, because OpenClipboard accepts a null window.
  HWND openedBy = nullptr;
  HWND owner = nullptr;
  std::vector<ClipboardEntry> entries;
  // Another program's data stands for the contents; entries then caches
  // what was fetched of it.
  bool fromDesktop = false;
  // Gathers the changes of one open period, so that CloseClipboard tells the host once.
  bool changedWhileOpen = false;
  // Above zero while an owner is being asked to render, which lets SetClipboardData work on a
  // closed clipboard. It is a count because one render can start another.
  int rendering = 0;
};

ClipboardState &clipboard() {
  static ClipboardState state;
  return state;
}

bool isGdiFormat(UINT format) { return format == CF_BITMAP || format == CF_PALETTE; }

void freeData(UINT format, HANDLE data) {
  if (data == nullptr) return;
  if (isGdiFormat(format)) {
    DeleteObject(static_cast<HGDIOBJ>(data));
  } else {
    GlobalFree(static_cast<HGLOBAL>(data));
  }
}

// For memory blocks a successful GlobalLock is the test, and it is undone at once to keep the lock
// count balanced.
bool isValidData(UINT format, HANDLE data) {
  if (format == CF_BITMAP) return asBitmap(static_cast<HGDIOBJ>(data)) != nullptr;
  if (format == CF_PALETTE) return asPalette(static_cast<HGDIOBJ>(data)) != nullptr;
  auto block = static_cast<HGLOBAL>(data);
  if (GlobalLock(block) == nullptr) return false;
  GlobalUnlock(block);
  return true;
}

// The pointer leads into the vector, so it must not be kept across a push_back or a message whose
// handler may change the entries.
ClipboardEntry *findEntry(UINT format) {
  for (ClipboardEntry &e : clipboard().entries) {
    if (e.format == format) return &e;
  }
  return nullptr;
}

void freeEntries() {
  ClipboardState &c = clipboard();
  std::vector<ClipboardEntry> gone;
  gone.swap(c.entries);
  for (const ClipboardEntry &e : gone) freeData(e.format, e.data);
}

// Tells the owner that its contents go, then frees them.
void dropContents() {
  // The owner is cleared before the message goes out, while the data is freed only after the
  // handler returns.
  ClipboardState &c = clipboard();
  HWND previous = c.owner;
  c.owner = nullptr;
  if (liveWindow(previous) != nullptr) SendMessage(previous, WM_DESTROYCLIPBOARD, 0, 0);
  freeEntries();
  c.fromDesktop = false;
}

// Forgets the renderings of a living owner's delayed formats, so that the
// next request gets what the owner holds by then. Not while the clipboard is
// open: the handles given out stay valid until it is closed.
void dropDelayedRenderings() {
  ClipboardState &c = clipboard();
  if (c.open || liveWindow(c.owner) == nullptr) return;
  for (ClipboardEntry &e : c.entries) {
    if (!e.delayed || e.data == nullptr) continue;
    freeData(e.format, e.data);
    e.data = nullptr;
  }
}

template <typename Send>
void asOwnerRenders(Send send) {
  ClipboardState &c = clipboard();
  ++c.rendering;
  send();
  --c.rendering;
}

// Both hooks are required together, so one null check on the result lets callers use either.
const HostHooks *desktopHooks() {
  const HostHooks *host = windowSystem().host;
  if (host == nullptr || host->desktopClipboardHas == nullptr || host->desktopClipboardData == nullptr) return nullptr;
  return host;
}

// Valid data is stored as an entry, so a later request finds it there and freeEntries releases it.
// Invalid data is freed here, as nothing else would hold it.
HANDLE fetchFromDesktop(UINT format) {
  const HostHooks *host = desktopHooks();
  if (host == nullptr || !host->desktopClipboardHas(format)) return nullptr;
  HANDLE data = host->desktopClipboardData(format);
  if (data == nullptr) return nullptr;
  if (!isValidData(format, data)) {
    freeData(format, data);
    return nullptr;
  }
  clipboard().entries.push_back({format, data});
  return data;
}

// The entry's data, asking the owner to render it when it is delayed.
HANDLE dataOf(UINT format) {
  ClipboardState &c = clipboard();
  ClipboardEntry *entry = findEntry(format);
  if (entry == nullptr) return c.fromDesktop ? fetchFromDesktop(format) : nullptr;
  if (entry->data == nullptr && liveWindow(c.owner) != nullptr) {
    HWND owner = c.owner;
    // The owner answers through SetClipboardData, which may alter the vector, hence the second
    // lookup. If it does not answer, the entry stays delayed and the caller gets null.
    asOwnerRenders([&] { SendMessage(owner, WM_RENDERFORMAT, format, 0); });
    entry = findEntry(format);
  }
  return entry == nullptr ? nullptr : entry->data;
}

}  // namespace

namespace glimra::platform {

void clipboardWindowDestroying(HWND window) {
  ClipboardState &c = clipboard();
  if (c.open && c.openedBy == window) CloseClipboard();
  if (window == nullptr || c.owner != window) return;
  dropDelayedRenderings();
  bool delayed =
      std::any_of(c.entries.begin(), c.entries.end(), [](const ClipboardEntry &e) { return e.data == nullptr; });
  if (delayed) asOwnerRenders([&] { SendMessage(window, WM_RENDERALLFORMATS, 0, 0); });
  // What the owner did not render can never be had now.
  std::erase_if(c.entries, [](const ClipboardEntry &e) { return e.data == nullptr; });
  c.owner = nullptr;
}

// Unlike dropContents, this sends no WM_DESTROYCLIPBOARD to the owner.
void resetClipboard() {
  freeEntries();
  clipboard() = ClipboardState{};
}

// Delayed formats are listed too. The list is empty while the contents are the desktop's, so they
// are not offered back to it.
std::vector<UINT> clipboardFormats() {
  std::vector<UINT> formats;
  if (clipboard().fromDesktop) return formats;
  for (const ClipboardEntry &e : clipboard().entries) formats.push_back(e.format);
  return formats;
}

HANDLE clipboardDataForDesktop(UINT format) {
  if (clipboard().fromDesktop) return nullptr;
  dropDelayedRenderings();
  return dataOf(format);
}

void reportClipboardTakenOver() {
  dropContents();
  // Set after dropContents, which clears the flag. Without desktop hooks the clipboard is simply
  // left empty.
  clipboard().fromDesktop = desktopHooks() != nullptr;
}

}  // namespace glimra::platform

BOOL OpenClipboard(HWND window) {
  ClipboardState &c = clipboard();
  if (window != nullptr && liveWindow(window) == nullptr) return FALSE;
  if (c.open && c.openedBy != window) return FALSE;
  if (!c.open) dropDelayedRenderings();
  c.open = true;
  c.openedBy = window;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState &c = clipboard();
  if (!c.open) return FALSE;
  // The state is cleared before the host is called, so a hook that opens the clipboard again finds
  // it closed.
  c.open = false;
  c.openedBy = nullptr;
  bool changed = c.changedWhileOpen;
  c.changedWhileOpen = false;
  const HostHooks *host = windowSystem().host;
  if (changed && host != nullptr && host->clipboardChanged != nullptr) host->clipboardChanged();
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState &c = clipboard();
  if (!c.open) return FALSE;
  dropContents();
  // Ownership passes to whichever window opened the clipboard, and that window is the one asked to
  // render delayed formats.
  c.owner = c.openedBy;
  c.changedWhileOpen = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState &c = clipboard();
  if (!c.open && c.rendering == 0) return nullptr;
  if (data != nullptr && !isValidData(format, data)) return nullptr;
  if (c.fromDesktop) {
    // Putting data without emptying first still makes the contents ours.
    freeEntries();
    c.fromDesktop = false;
  }
  if (ClipboardEntry *entry = findEntry(format)) {
    if (entry->data != data) freeData(format, entry->data);
    entry->data = data;
    // Data given when not asked to render replaces the offer to render it.
    entry->delayed = data == nullptr || (c.rendering > 0 && entry->delayed);
  } else {
    c.entries.push_back({format, data, data == nullptr});
  }
  if (c.open) c.changedWhileOpen = true;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  if (!clipboard().open) return nullptr;
  return dataOf(format);
}

// Needs no open clipboard and renders nothing: a delayed format already counts as available.
BOOL IsClipboardFormatAvailable(UINT format) {
  ClipboardState &c = clipboard();
  if (findEntry(format) != nullptr) return TRUE;
  if (!c.fromDesktop) return FALSE;
  const HostHooks *host = desktopHooks();
  return host != nullptr && host->desktopClipboardHas(format) ? TRUE : FALSE;
}

HWND GetClipboardOwner() { return clipboard().owner; }

// Null means either closed or opened without a window.
HWND GetOpenClipboardWindow() { return clipboard().open ? clipboard().openedBy : nullptr; }
