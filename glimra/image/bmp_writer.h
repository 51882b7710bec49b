// A packed image as the bytes of a BMP file.
#ifndef GLIMRA_IMAGE_BMP_WRITER_H
#define GLIMRA_IMAGE_BMP_WRITER_H

#include "glimra/image/byte_sink.h"
#include "glimra/platform/core/memory_blocks.h"

// Puts the file header and the block's header, colours and pixel data into
// sink; false for no block (nothing put) or when the sink takes fewer bytes.
bool encodeBmp(ByteSink &sink, HGLOBAL dib);

#endif
