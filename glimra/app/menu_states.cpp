/*
 * Brings the check marks and greying of a menu into line with the viewer's state. Tables drive it:
 * one pairs a command with the option flag its check mark mirrors, the others list commands that
 * share one precondition. setMenuStates writes both outcomes, on and off, so nothing is left over
 * from an earlier call.
 */
#include "glimra/app/menu_states.h"

#include "glimra/app/clipboard_commands.h"
#include "glimra/app/command_ids.h"
#include "glimra/app/current_image.h"
#include "glimra/app/viewer_state.h"

namespace {

struct OptionItem {
  UINT command;
  const bool *flag;
};

// Addresses rather than values, so that a constant table still follows flags changed later.
const OptionItem kOptionItems[] = {
    {IDM_DECODE_TO_SCREEN, &viewer.optDecodeToScreen},     {IDM_DIRECT_DIB, &viewer.optDirectDib},
    {IDM_CLEAN_BACKGROUND, &viewer.optCleanBackground},    {IDM_MEMORY_IMAGE, &viewer.optMemoryImage},
    {IDM_MEMORY_DIBS_ONLY, &viewer.optMemoryDibsOnly},     {IDM_SHADOW_DITHER, &viewer.optShadowDither},
    {IDM_ALT_DITHER_PALETTE, &viewer.optAltDitherPalette}, {IDM_RESIZE_TO_SCALE, &viewer.optResizeToScale},
    {IDM_AUTO_MINIMIZE, &viewer.optAutoMinimize},
};

// These need imageDib itself; a picture drawn straight from its file has none, so they stay grey
// although it is loaded.
constexpr UINT kNeedImageInMemory[] = {
    IDM_RESIZE_X2,    IDM_RESIZE_X3,  IDM_RESIZE_VGA,  IDM_RESIZE_800, IDM_RESIZE_1024, IDM_RESIZE_HALF,
    IDM_RESIZE_THIRD, IDM_VGA_DITHER, IDM_MONO_DITHER, IDM_MIRROR,     IDM_FLIP,
};

constexpr UINT kNeedLoadedImage[] = {IDM_PRINT, IDM_PRINT_CHOOSING, IDM_SAVE, IDM_COPY};

void enableWhen(HMENU menu, UINT command, bool enabled) {
  EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

void setMenuStates(HMENU menu) {
  for (const OptionItem &item : kOptionItems) {
    CheckMenuItem(menu, item.command, MF_BYCOMMAND | (*item.flag ? MF_CHECKED : MF_UNCHECKED));
  }
  for (UINT command : kNeedLoadedImage) enableWhen(menu, command, viewer.imageLoaded);
  for (UINT command : kNeedImageInMemory) enableWhen(menu, command, viewer.imageDib != nullptr);
  enableWhen(menu, IDM_PASTE, clipboardHasPicture());
  enableWhen(menu, IDM_PASTE_PALETTE, clipboardHasPalette());
  enableWhen(menu, IDM_TRIM, !selectionIsEmpty());
}
