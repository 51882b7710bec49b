// The new size of a resize or dither, shared by the viewer's transformImage
// and glimra-tool.
#ifndef GLIMRA_OPS_TRANSFORM_SIZE_H
#define GLIMRA_OPS_TRANSFORM_SIZE_H

#include <cstdint>

// From an image of width x height: factor != 0 multiplies both by factor, or
// divides them when shrink is on; factor 0 takes *newWidth x *newHeight as
// given, or fits the image into that box with its proportions kept when
// keepAspect is on. Writes the result to *newWidth and *newHeight; returns
// false (outputs unchanged) when a side comes out below 1, or a size that
// differs from the image's passes maxTransformSide, or the image has no
// pixels.
bool transformSize(int32_t width, int32_t height, int factor, bool shrink, bool keepAspect, int32_t *newWidth,
                   int32_t *newHeight);

// Largest side a resize makes: the viewer's sizes are 16-bit values.
inline constexpr int32_t maxTransformSide = 32767;

#endif
