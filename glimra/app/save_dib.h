// The block that Save writes: the current image in the chosen format.
#ifndef GLIMRA_APP_SAVE_DIB_H
#define GLIMRA_APP_SAVE_DIB_H

#include <cstdint>

#include "glimra/platform/platform.h"

// Makes imageDib hold the image at bitCount bits with compression (BI_RGB,
// BI_RLE8 or BI_RLE4) and answers it; it stays the viewer's. An image in
// memory is converted whole; an image drawn from its file is loaded, only
// its selection when one is set. imageHeader, imagePalette and the device
// bitmap follow the converted block. Answers imageDib unconverted when no
// conversion could be had, null when there is no image or no block at all.
HGLOBAL prepareSaveDib(uint32_t compression, int16_t bitCount);

#endif
