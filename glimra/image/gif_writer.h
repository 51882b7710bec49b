// Writing a packed image of 1, 4 or 8 bits per pixel as a GIF87a file.
#ifndef GLIMRA_IMAGE_GIF_WRITER_H
#define GLIMRA_IMAGE_GIF_WRITER_H

#include "glimra/platform/platform.h"

// Writes dib to the file name, replacing it whole and only once everything
// was written, its rows interlaced when asked. False, the old file
// untouched, for no block, a compressed block, more than 8 bits per pixel,
// an empty image or more colours than the bit count holds; false when the
// file cannot be created, the compressor has no memory, or a write falls
// short.
bool writeGif(const char *name, HGLOBAL dib, bool interlaced);

#endif
