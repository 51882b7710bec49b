// Files dropped on a window from the desktop: a block naming them, handed
// to the window with WM_DROPFILES.
#include <cstring>

#include "glimra/platform/core/host.h"
#include "glimra/platform/core/kernel.h"
#include "glimra/platform/core/user.h"
#include "glimra/platform/core/window_system.h"

using namespace glimra::platform;

namespace {

// The names in the block, each ended by a zero byte, the list by another.
std::vector<std::string> namesOf(HDROP drop) {
  std::vector<std::string> names;
  const auto *text = static_cast<const char *>(GlobalLock(drop));
  if (text == nullptr) return names;
  // The block's size bounds the scan, so a list lacking its closing zero still ends inside the
  // block.
  const char *end = text + GlobalSize(drop);
  for (const char *p = text; p < end && *p != '\0';) {
    const char *stop = static_cast<const char *>(std::memchr(p, '\0', static_cast<size_t>(end - p)));
    // A last name with no zero byte before the block's end is dropped; leaving by break still
    // reaches the unlock below.
    if (stop == nullptr) break;
    names.emplace_back(p, stop);
    p = stop + 1;
  }
  GlobalUnlock(drop);
  return names;
}

}  // namespace

void DragAcceptFiles(HWND window, BOOL accept) {
  if (HWND live = liveWindow(window)) live->acceptsFiles = accept != FALSE;
}

UINT DragQueryFile(HDROP drop, UINT index, char *buffer, UINT size) {
  const std::vector<std::string> names = namesOf(drop);
  // This index asks for the number of names, so it is tested before the range check, which would
  // answer 0.
  if (index == 0xFFFFFFFF) return static_cast<UINT>(names.size());
  if (index >= names.size()) return 0;
  const std::string &name = names[index];
  if (buffer != nullptr && size > 0) {
    // One byte is kept for the ending zero: with size 4, "/tmp" is cut to "/tm". The test for size
    // > 0 keeps size - 1 from wrapping.
    const size_t n = name.size() < size - 1 ? name.size() : size - 1;
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
  }
  // The full length without the zero, even when the copy was cut or buffer is null.
  return static_cast<UINT>(name.size());
}

void DragFinish(HDROP drop) { GlobalFree(drop); }

namespace glimra::platform {

bool windowTakesDroppedFiles(HWND topLevel) {
  HWND live = liveWindow(topLevel);
  return live != nullptr && live->acceptsFiles && IsWindowEnabled(live);
}

bool reportFilesDropped(HWND topLevel, const std::vector<std::string> &paths) {
  if (!windowTakesDroppedFiles(topLevel) || paths.empty()) return false;
  // Starts at 1 for the zero that ends the list: "/a" and "/bc" need 1 + 3 + 4 = 8 bytes.
  size_t size = 1;
  for (const std::string &path : paths) size += path.size() + 1;
  // GHND zeroes the block, which supplies that last byte; the loop below writes only the names and
  // their own zeros.
  HDROP drop = GlobalAlloc(GHND, static_cast<DWORD>(size));
  if (drop == nullptr) return false;
  auto *text = static_cast<char *>(GlobalLock(drop));
  for (const std::string &path : paths) {
    std::memcpy(text, path.c_str(), path.size() + 1);
    text += path.size() + 1;
  }
  GlobalUnlock(drop);
  // Once posted, the block is left to the receiver, to be released through DragFinish; it is freed
  // here only when posting fails.
  if (!PostMessage(topLevel, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
    GlobalFree(drop);
    return false;
  }
  return true;
}

}  // namespace glimra::platform
