// Writing a packed image of 1, 4 or 8 bits per pixel as a GIF87a file, or
// as GIF89a when it has a transparent colour.
#ifndef GLIMRA_IMAGE_GIF_WRITER_H
#define GLIMRA_IMAGE_GIF_WRITER_H

#include "glimra/platform/platform.h"

// Writes dib to the file name, replacing it whole and only once everything
// was written, its rows interlaced when asked. False, the old file
// untouched, for no block, a compressed block, more than 8 bits per pixel,
// an empty image or more colours than the bit count holds; false when the
// file cannot be created, the compressor has no memory, or a write falls
// short. A transparentIndex inside the colour table is kept in a Graphic
// Control Extension (the file is then GIF89a); any other value writes none.
constexpr int kNoTransparentIndex = -1;
bool writeGif(const char *name, HGLOBAL dib, bool interlaced, int transparentIndex = kNoTransparentIndex);

#endif
