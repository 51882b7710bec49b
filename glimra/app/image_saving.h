// Saving a packed image as a GIF or BMP file.
#ifndef GLIMRA_APP_IMAGE_SAVING_H
#define GLIMRA_APP_IMAGE_SAVING_H

#include "glimra/image/gif_writer.h"
#include "glimra/platform/core/memory_blocks.h"

// Write the file name whole and only once everything was written; false,
// the old file untouched, when the encoder refuses dib (see encodeGif and
// encodeBmp), the file cannot be created or a write falls short.
bool writeGif(const char *name, HGLOBAL dib, bool interlaced, int transparentIndex = kNoTransparentIndex);
bool writeBmp(const char *name, HGLOBAL dib);

#endif
