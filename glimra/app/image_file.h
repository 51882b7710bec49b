// Recognising an image file and reading its header, colours and pixels: GIF,
// BMP (plain or run-length encoded) and headerless bitmap files.
#ifndef GLIMRA_APP_IMAGE_FILE_H
#define GLIMRA_APP_IMAGE_FILE_H

#include "glimra/image/work_hooks.h"
#include "glimra/platform/platform.h"

// A new header block (40-byte header, colours) for the image file, the file
// left at the pixel data (BMP, headerless) or the first image descriptor
// (GIF); isGif (when given) tells which. Null for a file that holds no image
// the viewer can use, or without memory.
HGLOBAL readImageHeader(HFILE file, bool *isGif);

// The whole image of the file as a new packed image: read, or for a GIF
// decoded through hooks (left zero without decodeGifPixels); null when the
// file cannot be opened or read, or without memory.
HGLOBAL loadImage(const char *name, bool decodeGifPixels, const WorkHooks &hooks);

#endif
