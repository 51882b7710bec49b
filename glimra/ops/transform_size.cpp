/*
 * Computes both sides in 64 bits, so that a large factor cannot overflow ahead of the bounds
 * checks, and stores them only at the end.
 */
#include "glimra/ops/transform_size.h"

bool transformSize(int32_t width, int32_t height, int factor, bool shrink, bool keepAspect, int32_t *newWidth,
                   int32_t *newHeight) {
  if (width < 1 || height < 1) return false;
  int64_t w, h;
  if (factor != 0 && shrink) {
    w = width / factor;
    h = height / factor;
  } else if (factor != 0) {
    w = static_cast<int64_t>(width) * factor;
    h = static_cast<int64_t>(height) * factor;
  } else {
    w = *newWidth;
    h = *newHeight;
    if (keepAspect) {
      // A 400 x 200 image in a 100 x 100 box gives t = 50, which becomes the height. A 200 x 400
      // image gives t = 200, too tall, so the width becomes 50.
      const int64_t t = w * height / width;
      if (t <= h)
        h = t;
      else
        w = h * width / height;
    }
  }
  if (w < 1 || h < 1) return false;
  // A dither keeps the size, whatever it is; only a new size is bounded.
  if ((w != width || h != height) && (w > maxTransformSide || h > maxTransformSide)) return false;
  *newWidth = static_cast<int32_t>(w);
  *newHeight = static_cast<int32_t>(h);
  return true;
}
