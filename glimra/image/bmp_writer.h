// Writing a packed image as a BMP file.
#ifndef GLIMRA_IMAGE_BMP_WRITER_H
#define GLIMRA_IMAGE_BMP_WRITER_H

#include "glimra/platform/platform.h"

// Writes the file header and the block's header, colours and pixel data to
// the file name, replacing it whole and only once everything was written;
// false (the old file untouched) for no block, a file that cannot be
// created, or a write that falls short.
bool writeBmp(const char *name, HGLOBAL dib);

#endif
