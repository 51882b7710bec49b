// The viewer's GIF files (87a and 89a): the first image's header and
// colours, and its pixels decoded into bottom-up rows, read through the
// platform's file calls with the decoder of glimra/image.
#ifndef GLIMRA_APP_GIF_READER_H
#define GLIMRA_APP_GIF_READER_H

#include <cstdint>

#include "glimra/image/work_hooks.h"
#include "glimra/platform/platform.h"

// A new header block (40-byte header and a colour table of the block's full
// depth) for the GIF in file, the file left at the first image descriptor;
// null for a file that is not a GIF the viewer can hold, or without memory.
HGLOBAL readGifHeader(HFILE file);

// Decodes the first image of the GIF in file (wherever the file stands)
// into pixels, laid out as header (a locked header block or packed image)
// describes. With singleRow every row goes to the same buffer; with a draw
// context each finished row is drawn using header, whose colour table then
// holds palette indices. hooks let messages run, stop the work and show
// progress; a file that ends early shows "Premature EOF Found".
void decodeGif(HFILE file, uint8_t *pixels, bool singleRow, HDC drawContext, const BITMAPINFO *header,
               const WorkHooks &hooks);

#endif
