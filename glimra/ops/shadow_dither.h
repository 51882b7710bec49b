// The shadow adjustment applied before dithering when optShadowDither is on:
// dim colours are pushed towards black, others stay.
#ifndef GLIMRA_OPS_SHADOW_DITHER_H
#define GLIMRA_OPS_SHADOW_DITHER_H

#include "glimra/platform/core/types.h"

#include <algorithm>

// Adjusts one colour in place: black when its brightest channel is below 16;
// else, when the darkest is below 75 and the brightest below 96, all three
// lowered by the smallest of 75 - darkest, darkest and 96 - brightest.
// Written without branches: photos mix both kinds of colour at random.
inline void applyShadow(BYTE &blue, BYTE &green, BYTE &red) {
  const int lo = std::min({blue, green, red});
  const int hi = std::max({blue, green, red});
  const int lowered = std::min({75 - lo, lo, 96 - hi});
  const int d = (lo < 75 && hi < 96) ? lowered : 0;
  const int keep = hi < 16 ? 0 : 0xFF;
  blue = static_cast<BYTE>((blue - d) & keep);
  green = static_cast<BYTE>((green - d) & keep);
  red = static_cast<BYTE>((red - d) & keep);
}

#endif
