#include "glimra/app/file_commands.h"

#include <cstdio>

#include "glimra/app/file_dialog.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/open_image.h"

namespace {

constexpr uint32_t dialogMode(uint16_t openMode, uint16_t flags) {
  return static_cast<uint32_t>(openMode) | (static_cast<uint32_t>(flags) << 16);
}

}  // namespace

void openFileCommand(HWND window) {
  char chosen[kFileNameSize];
  std::snprintf(chosen, sizeof chosen, "%s", viewer.fileName);
  if (fileDialog(window, "Select a file to display", dialogMode(OF_EXIST, kMustExist | kNoFormatPanel),
                 kImagePatterns, chosen, sizeof chosen, nullptr) <= 0) {
    return;
  }
  std::snprintf(viewer.fileName, sizeof viewer.fileName, "%s", chosen);
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  if (openImage(window)) InvalidateRect(window, nullptr, FALSE);
  SetCursor(previous);
}
