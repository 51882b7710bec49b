#include "glimra/app/menu_states.h"

#include "glimra/app/command_ids.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/current_image.h"

namespace {

struct OptionItem {
  UINT command;
  const bool *flag;
};

const OptionItem kOptionItems[] = {
    {IDM_DECODE_TO_SCREEN, &optDecodeToScreen},   {IDM_DIRECT_DIB, &optDirectDib},
    {IDM_CLEAN_BACKGROUND, &optCleanBackground},  {IDM_MEMORY_IMAGE, &optMemoryImage},
    {IDM_MEMORY_DIBS_ONLY, &optMemoryDibsOnly},   {IDM_SHADOW_DITHER, &optShadowDither},
    {IDM_ALT_DITHER_PALETTE, &optAltDitherPalette}, {IDM_RESIZE_TO_SCALE, &optResizeToScale},
    {IDM_AUTO_MINIMIZE, &optAutoMinimize},
};

constexpr UINT kNeedImageInMemory[] = {
    IDM_RESIZE_X2,  IDM_RESIZE_X3,    IDM_RESIZE_VGA,  IDM_RESIZE_800, IDM_RESIZE_1024, IDM_RESIZE_HALF,
    IDM_RESIZE_THIRD, IDM_VGA_DITHER, IDM_MONO_DITHER, IDM_MIRROR,     IDM_FLIP,
};

constexpr UINT kNeedLoadedImage[] = {IDM_PRINT, IDM_SAVE, IDM_COPY};

// The clipboard service arrives with the clipboard commands; until then it
// never holds anything the viewer could paste.
constexpr UINT kNeedClipboard[] = {IDM_PASTE, IDM_PASTE_PALETTE};

void enableWhen(HMENU menu, UINT command, bool enabled) {
  EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

void setMenuStates(HMENU menu) {
  for (const OptionItem &item : kOptionItems) {
    CheckMenuItem(menu, item.command, MF_BYCOMMAND | (*item.flag ? MF_CHECKED : MF_UNCHECKED));
  }
  for (UINT command : kNeedLoadedImage) enableWhen(menu, command, imageLoaded);
  for (UINT command : kNeedImageInMemory) enableWhen(menu, command, imageDib != nullptr);
  for (UINT command : kNeedClipboard) enableWhen(menu, command, false);
  enableWhen(menu, IDM_TRIM, !selectionIsEmpty());
}
