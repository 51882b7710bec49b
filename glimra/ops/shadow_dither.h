// The shadow adjustment applied before dithering when optShadowDither is on:
// dim colours are pushed towards black, others stay.
#ifndef GLIMRA_OPS_SHADOW_DITHER_H
#define GLIMRA_OPS_SHADOW_DITHER_H

#include "glimra/ops/branch_free.h"
#include "glimra/platform/core/types.h"

#include <cstring>

// Adjusts one colour in place: black when its brightest channel is below 16;
// else, when the darkest is below 75 and the brightest below 96, all three
// lowered by the smallest of 75 - darkest, darkest and 96 - brightest.
// Photos mix both kinds of colour at random, hence no branches.
inline void applyShadow(BYTE &blue, BYTE &green, BYTE &red) {
  const int32_t lo = branchFreeMin(branchFreeMin(blue, green), red);
  const int32_t hi = branchFreeMax(branchFreeMax(blue, green), red);
  const int32_t lowered = branchFreeMin(branchFreeMin(75 - lo, lo), 96 - hi);
  const int32_t d = lowered & lessMask(lo, 75) & lessMask(hi, 96);
  const int32_t keep = ~lessMask(hi, 16) & 0xFF;
  blue = static_cast<BYTE>((blue - d) & keep);
  green = static_cast<BYTE>((green - d) & keep);
  red = static_cast<BYTE>((red - d) & keep);
}

// The same adjustment on shadowLanes colours at once, given channel by
// channel.
inline constexpr int shadowLanes = 16;

inline void applyShadowLanes(BYTE *blue, BYTE *green, BYTE *red) {
  using Lanes = BYTE __attribute__((vector_size(shadowLanes)));
  // Comparisons give all-ones lanes where true; a choice between two lanes
  // is then a ^ ((a ^ b) & mask).
  const auto mask = [](auto condition) { return reinterpret_cast<Lanes>(condition); };
  const auto pick = [](Lanes a, Lanes b, Lanes takeB) { return a ^ ((a ^ b) & takeB); };
  Lanes b, g, r;
  std::memcpy(&b, blue, sizeof b);
  std::memcpy(&g, green, sizeof g);
  std::memcpy(&r, red, sizeof r);
  Lanes lo = pick(b, g, mask(g < b));
  lo = pick(lo, r, mask(r < lo));
  Lanes hi = pick(b, g, mask(g > b));
  hi = pick(hi, r, mask(r > hi));
  const Lanes fromDark = 75 - lo;    // meaningful only where lo < 75
  const Lanes fromBright = 96 - hi;  // meaningful only where hi < 96
  Lanes d = pick(fromDark, lo, mask(lo < fromDark));
  d = pick(d, fromBright, mask(fromBright < d));
  d &= mask(lo < 75) & mask(hi < 96);
  const Lanes keep = ~mask(hi < 16);
  b = (b - d) & keep;
  g = (g - d) & keep;
  r = (r - d) & keep;
  std::memcpy(blue, &b, sizeof b);
  std::memcpy(green, &g, sizeof g);
  std::memcpy(red, &r, sizeof r);
}

#endif
