// The numbers of the viewer's menu commands, shared by the menu resources,
// the accelerators and the command dispatcher.
#ifndef GLIMRA_APP_COMMAND_IDS_H
#define GLIMRA_APP_COMMAND_IDS_H

#include "glimra/platform/platform.h"

constexpr UINT IDM_BUSY = 1001;
constexpr UINT IDM_OPEN = 1002;
constexpr UINT IDM_EXIT = 1003;
constexpr UINT IDM_ABOUT = 1004;
constexpr UINT IDM_DIRECT_DIB = 1005;
constexpr UINT IDM_CLEAN_BACKGROUND = 1006;
constexpr UINT IDM_PRINT = 1010;
// File > Print... and Ctrl+P: the desktop's print dialog first.
constexpr UINT IDM_PRINT_CHOOSING = 1011;
constexpr UINT IDM_COPY = 1012;
constexpr UINT IDM_MEMORY_IMAGE = 1014;
constexpr UINT IDM_SAVE = 1015;
constexpr UINT IDM_DECODE_TO_SCREEN = 1017;
constexpr UINT IDM_FULL_SCREEN = 1018;
constexpr UINT IDM_MEMORY_DIBS_ONLY = 1019;
constexpr UINT IDM_PASTE = 1020;
constexpr UINT IDM_PASTE_PALETTE = 1022;
// The seven resize numbers are looked up in kResizeCommands, so a further one needs a row there
// rather than a case in the switch.
constexpr UINT IDM_RESIZE_X2 = 1030;
constexpr UINT IDM_RESIZE_X3 = 1031;
constexpr UINT IDM_RESIZE_VGA = 1032;
constexpr UINT IDM_RESIZE_800 = 1033;
constexpr UINT IDM_RESIZE_1024 = 1034;
constexpr UINT IDM_RESIZE_HALF = 1035;
constexpr UINT IDM_RESIZE_THIRD = 1036;
constexpr UINT IDM_TRIM = 1040;
constexpr UINT IDM_MIRROR = 1041;
constexpr UINT IDM_FLIP = 1042;
// These four, to IDM_ALT_DITHER_PALETTE, only flip a flag through kOptionCommands.
constexpr UINT IDM_SHADOW_DITHER = 1045;
constexpr UINT IDM_RESIZE_TO_SCALE = 1046;
constexpr UINT IDM_AUTO_MINIMIZE = 1047;
constexpr UINT IDM_ALT_DITHER_PALETTE = 1048;
constexpr UINT IDM_VGA_DITHER = 1050;
constexpr UINT IDM_MONO_DITHER = 1051;
constexpr UINT IDM_ALT_DITHER = 1052;
constexpr UINT IDM_FULL_SCREEN_IN_PLACE = 1060;

// The About box's dialog template.
constexpr WORD IDD_ABOUT = 100;

#endif
