// The driver of the resize and dither commands.
#ifndef GLIMRA_APP_TRANSFORM_H
#define GLIMRA_APP_TRANSFORM_H

#include <cstdint>

#include "glimra/platform/platform.h"

// Replaces imageDib by a resized or dithered copy. factor 2 or 3 enlarges
// (divides with shrink), factor 0 takes width x height (fitted with the
// image's proportions under optResizeToScale), factor 1 with a palette of
// colourCount entries dithers. With a palette and optDecodeToScreen the
// dither is left to the next paint. Nothing happens without imageDib or
// when the new size would be empty or too large.
void transformImage(HWND window, int factor, bool shrink, int32_t width, int32_t height, const RGBQUAD *palette,
                    int colourCount);

#endif
