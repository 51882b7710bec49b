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
// Makes the named file the current image, as a name chosen in Open's dialog.
void openNamedFile(HWND window, const char *name);
// Asks for a name and a format and writes the image in that format; the
// image in memory becomes the one written. Answers 0 when the dialog was
// cancelled or no block could be prepared, else 1.
int16_t saveFileCommand(HWND window);

#endif
