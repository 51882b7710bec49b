// The shadow adjustment applied before dithering when optShadowDither is on:
// dim colours are pushed towards black, others stay.
#ifndef GLIMRA_OPS_SHADOW_DITHER_H
#define GLIMRA_OPS_SHADOW_DITHER_H

#include "glimra/platform/core/types.h"

#include <algorithm>

// Adjusts one colour in place.
inline void applyShadow(BYTE &blue, BYTE &green, BYTE &red) {
  const int lo = std::min({blue, green, red});
  const int hi = std::max({blue, green, red});
  if (hi < 16) {
    blue = green = red = 0;
  } else if (lo < 75 && hi < 96) {
    const int d = std::min({75 - lo, lo, 96 - hi});
    blue = static_cast<BYTE>(blue - d);
    green = static_cast<BYTE>(green - d);
    red = static_cast<BYTE>(red - d);
  }
}

#endif
