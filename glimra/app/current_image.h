// Installing a name and a header as the viewer's current image.
#ifndef GLIMRA_APP_CURRENT_IMAGE_H
#define GLIMRA_APP_CURRENT_IMAGE_H

#include "glimra/app/viewer_state.h"
#include "glimra/platform/platform.h"

// Copies name into viewer.fileName, cut to fit.
void setFileName(const char *name);

// Makes header (a block of header and colours) viewer.imageHeader
// and builds its palette; for images of up to 8 bits the colour table is then
// rewritten as palette indices. False, after "CreatePalette() Failed", when
// no palette can be made; the block has been installed all the same.
bool setImageHeader(HGLOBAL header);

#endif
