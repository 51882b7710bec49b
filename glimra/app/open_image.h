// Opening the file named in fileName as the current image.
#ifndef GLIMRA_APP_OPEN_IMAGE_H
#define GLIMRA_APP_OPEN_IMAGE_H

#include "glimra/platform/platform.h"

// Releases the current image and makes the file named in fileName current:
// header, palette and, by the options and the kind of file, the whole image
// in memory and its device bitmap, then titles and sizes the window (none
// in a program without a window). False after one of the warnings "Can't
// open file '%ls'", "Unable to read image description", "CreatePalette()
// Failed", "Could not load RLE!" or "Could not create bitmap!".
bool openImage(HWND window);

#endif
