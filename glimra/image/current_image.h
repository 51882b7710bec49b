// Installing a name and a header as the viewer's current image.
#ifndef GLIMRA_IMAGE_CURRENT_IMAGE_H
#define GLIMRA_IMAGE_CURRENT_IMAGE_H

#include <cstdint>

#include "glimra/app/viewer_state.h"
#include "glimra/platform/platform.h"

// Copies name into viewer.fileName, cut to fit.
void setFileName(const char *name);

// Makes header (a block of header and colours) viewer.imageHeader
// and builds its palette; for images of up to 8 bits the colour table is then
// rewritten as palette indices. False, after "CreatePalette() Failed", when
// no palette can be made; the block has been installed all the same.
bool setImageHeader(HGLOBAL header);

// Rewrites the colour table of a locked 40-byte header as the 16-bit palette
// indices 0, 1, 2, ... one per colour-table entry.
void indexColourTable(BITMAPINFOHEADER *header);

#endif
