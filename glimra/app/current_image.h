// Installing a name and a header as the viewer's current image.
#ifndef GLIMRA_APP_CURRENT_IMAGE_H
#define GLIMRA_APP_CURRENT_IMAGE_H

#include "glimra/app/viewer_state.h"
#include "glimra/image/gif_compositor.h"
#include "glimra/ops/composed_picture.h"
#include "glimra/platform/platform.h"

// Copies name into viewer.fileName, cut to fit.
void setFileName(const char *name);

// Makes header (a block of header and colours) viewer.imageHeader
// and builds its palette; for images of up to 8 bits the colour table is then
// rewritten as palette indices. False, after "CreatePalette() Failed", when
// no palette can be made; the block has been installed all the same.
bool setImageHeader(HGLOBAL header);

// Makes dib (a PackedDib) the whole current image, describing itself as a
// pasted one does, with a palette of its colours; the old blocks and palette
// are freed (the device bitmap must be gone already).
void adoptImageDib(HGLOBAL dib);

// Makes a composed GIF frame the whole current image (as adoptImageDib): 8
// bits with its transparent colour when its colours fit, else 24 bits with
// its transparent pixels over backdrop. False, nothing changed, without
// memory.
bool adoptComposedFrame(const GifComposition &frame, const Backdrop &backdrop);

#endif
