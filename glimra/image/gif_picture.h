// The viewer's picture of a GIF: its first image placed on the logical
// screen as a 40-byte-header image block of 1, 4 or 8 bits per pixel, the
// background index around and below it.
#ifndef GLIMRA_IMAGE_GIF_PICTURE_H
#define GLIMRA_IMAGE_GIF_PICTURE_H

#include <cstdint>

#include "glimra/image/gif_blocks.h"
#include "glimra/image/gif_source.h"
#include "glimra/image/gif_status.h"
#include "glimra/image/row_display.h"
#include "glimra/image/work_hooks.h"
#include "glimra/platform/core/dib_types.h"
#include "glimra/platform/core/memory_blocks.h"

// The 40-byte header of the picture of blocks' first image (see
// makeGifHeaderBlock), without allocating anything; false for a GIF
// without colours or one the viewer cannot hold.
bool describeGifPicture(const GifBlocks &blocks, BITMAPINFOHEADER &header);

// A new header block (40-byte header and a colour table of the block's full
// depth) for the first image of blocks, which a walk with an image limit of
// 1 found: the screen's size, the image's own colours or else the global
// ones. Null for a GIF without colours, one the viewer cannot hold, or
// without memory.
HGLOBAL makeGifHeaderBlock(const GifBlocks &blocks);

// Decodes the first image of blocks from source into pixels, rows laid out
// bottom-up at bitCount bits as the header block says (with singleRow every
// row goes to the same buffer). Each finished row goes to display (when
// given), the percentage done to hooks.progress, and hooks.pump runs every
// 321 pixels (a true answer stops the work). The status says how the image
// data ended; the rows below the image are filled only when it was whole.
GifStatus decodeGifPicture(GifSource &source, const GifBlocks &blocks, uint8_t *pixels, bool singleRow,
                           int bitCount, const RowDisplay *display, const WorkHooks &hooks);

#endif
