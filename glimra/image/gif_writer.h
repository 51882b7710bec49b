// Writing a packed image of 1, 4 or 8 bits per pixel as a GIF87a file, or
// as GIF89a when it has a transparent colour.
#ifndef GLIMRA_IMAGE_GIF_WRITER_H
#define GLIMRA_IMAGE_GIF_WRITER_H

#include "glimra/image/byte_sink.h"
#include "glimra/platform/core/memory_blocks.h"

// Puts the GIF file of dib into sink, its rows interlaced when asked. False,
// with nothing put, for no block, a compressed block, more than 8 bits per
// pixel, an empty image or more colours than the bit count holds; false when
// the compressor has no memory or the sink takes fewer bytes. A
// transparentIndex inside the colour table is kept in a Graphic Control
// Extension (the file is then GIF89a); any other value writes none.
constexpr int kNoTransparentIndex = -1;
bool encodeGif(ByteSink &sink, HGLOBAL dib, bool interlaced, int transparentIndex = kNoTransparentIndex);

#endif
