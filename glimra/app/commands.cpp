/*
 * Turns a command number into a call on the viewer. A picture command first has a playing GIF's
 * shown frame made the current picture. The option and resize tables are then searched, and only a
 * number in neither reaches the switch. Resizes and dithers both end in transformImage, told apart
 * by their arguments. Copy and Save return their own result; the rest answer 1.
 */
#include "glimra/app/commands.h"

#include "glimra/app/about_box.h"
#include "glimra/app/clipboard_commands.h"
#include "glimra/app/command_ids.h"
#include "glimra/app/current_image.h"
#include "glimra/app/edit_commands.h"
#include "glimra/app/file_commands.h"
#include "glimra/app/full_screen.h"
#include "glimra/app/playback.h"
#include "glimra/app/print_command.h"
#include "glimra/app/transform.h"
#include "glimra/app/viewer_state.h"
#include "glimra/ops/dither_palettes.h"

namespace {

// An option whose command does nothing but flip a flag. Options that also need a repaint or a
// second flag are handled in doCommand's switch.
struct OptionCommand {
  UINT command;
  bool *flag;
};

const OptionCommand kOptionCommands[] = {
    {IDM_MEMORY_IMAGE, &viewer.optMemoryImage},
    {IDM_DECODE_TO_SCREEN, &viewer.optDecodeToScreen},
    {IDM_MEMORY_DIBS_ONLY, &viewer.optMemoryDibsOnly},
    {IDM_SHADOW_DITHER, &viewer.optShadowDither},
    {IDM_RESIZE_TO_SCALE, &viewer.optResizeToScale},
    {IDM_AUTO_MINIMIZE, &viewer.optAutoMinimize},
    {IDM_ALT_DITHER_PALETTE, &viewer.optAltDitherPalette},
};

// A resize: by factor (shrinking or enlarging), or to width x height when the
// factor is 0.
struct ResizeCommand {
  UINT command;
  int factor;
  bool shrink;
  int32_t width;
  int32_t height;
};

// Half is factor 2 with shrink set, and X2 the same factor without it; the VGA row has factor 0,
// so 640 x 480 counts instead.
constexpr ResizeCommand kResizeCommands[] = {
    {IDM_RESIZE_X2, 2, false, 0, 0},        {IDM_RESIZE_X3, 3, false, 0, 0},      {IDM_RESIZE_HALF, 2, true, 0, 0},
    {IDM_RESIZE_THIRD, 3, true, 0, 0},      {IDM_RESIZE_VGA, 0, false, 640, 480}, {IDM_RESIZE_800, 0, false, 800, 600},
    {IDM_RESIZE_1024, 0, false, 1024, 768},
};

// The commands that work on the picture: a playing GIF's frame shown
// becomes it first.
constexpr UINT kPictureCommands[] = {
    IDM_SAVE,       IDM_PRINT,       IDM_COPY,        IDM_RESIZE_X2,    IDM_RESIZE_X3, IDM_RESIZE_VGA,
    IDM_RESIZE_800, IDM_RESIZE_1024, IDM_RESIZE_HALF, IDM_RESIZE_THIRD, IDM_TRIM,      IDM_MIRROR,
    IDM_FLIP,       IDM_VGA_DITHER,  IDM_MONO_DITHER, IDM_ALT_DITHER,
};

bool worksOnPicture(UINT command) {
  for (UINT c : kPictureCommands) {
    if (c == command) return true;
  }
  return false;
}

// Answers whether the command was an option, not the flag's new value, so doCommand stops
// searching even when the option was just turned off.
bool toggleOption(UINT command) {
  for (const OptionCommand &option : kOptionCommands) {
    if (option.command != command) continue;
    *option.flag = !*option.flag;
    return true;
  }
  return false;
}

// Answers true once the command is found in the table, whether or not the transform succeeded.
bool resize(HWND window, UINT command) {
  for (const ResizeCommand &r : kResizeCommands) {
    if (r.command != command) continue;
    transformImage(window, r.factor, r.shrink, r.width, r.height, nullptr, 0);
    return true;
  }
  return false;
}

// Factor 1 keeps the size, and the palette passed makes the transform a dither; resize passes a
// null palette instead.
void dither(HWND window, const RGBQUAD *palette, int colourCount) {
  transformImage(window, 1, false, 0, 0, palette, colourCount);
}

}  // namespace

int16_t doCommand(HWND window, UINT command) {
  // This has to run before the tables are searched, because resize below already works on the
  // current picture.
  if (worksOnPicture(command)) holdShownFrame(window);
  if (toggleOption(command) || resize(window, command)) return 1;
  switch (command) {
    case IDM_EXIT:
      // Posted, not sent, so this command returns before the close request is handled.
      PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case IDM_ABOUT:
      runModalDialog(IDD_ABOUT, viewer.mainWindow, APPABOUT);
      break;
    case IDM_OPEN:
      openFileCommand(window);
      break;
    case IDM_SAVE:
      return saveFileCommand(window);
    case IDM_DIRECT_DIB:
      viewer.optDirectDib = !viewer.optDirectDib;
      // The flag selects how an image is drawn from its file, so the window is painted again to
      // use it.
      InvalidateRect(window, nullptr, TRUE);
      break;
    case IDM_CLEAN_BACKGROUND:
      viewer.optCleanBackground = !viewer.optCleanBackground;
      // useUpdateColors is kept as the opposite of optCleanBackground, so the two must change
      // together.
      viewer.useUpdateColors = !viewer.optCleanBackground;
      break;
    case IDM_PRINT:
      printCommand(window);
      break;
    case IDM_PRINT_CHOOSING:
      printChoosingCommand(window);
      break;
    case IDM_COPY:
      return copyToClipboard(window);
    case IDM_PASTE:
      pasteFromClipboard(window);
      break;
    case IDM_PASTE_PALETTE:
      pastePaletteFromClipboard();
      break;
    case IDM_FULL_SCREEN:
      openFullScreen(window, true);
      break;
    case IDM_FULL_SCREEN_IN_PLACE:
      openFullScreen(window, false);
      break;
    case IDM_VGA_DITHER:
      // The option swaps the palette for this command only; IDM_ALT_DITHER below uses the
      // alternative palette whatever the option says.
      dither(window, viewer.optAltDitherPalette ? altDitherPalette : vgaDitherPalette, ditherPaletteEntryCount);
      break;
    case IDM_MONO_DITHER:
      dither(window, monoDitherPalette, monoPaletteEntryCount);
      break;
    case IDM_ALT_DITHER:
      dither(window, altDitherPalette, ditherPaletteEntryCount);
      break;
    case IDM_TRIM:
      trimImage(window);
      break;
    case IDM_MIRROR:
      mirrorImage(window);
      break;
    case IDM_FLIP:
      flipImage(window);
      break;
    default:
      break;
  }
  return 1;
}
