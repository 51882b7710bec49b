// The File menu's Open and Save, through the viewer's file dialog.
#ifndef GLIMRA_APP_FILE_COMMANDS_H
#define GLIMRA_APP_FILE_COMMANDS_H

#include <cstdint>

#include "glimra/platform/platform.h"

// The patterns both commands list.
inline constexpr const char *kImagePatterns = "*.BMP; *.RLE; *.GIF";

// Asks for an existing file and makes it the current image; a cancelled
// dialog changes nothing.
void openFileCommand(HWND window);

#endif
