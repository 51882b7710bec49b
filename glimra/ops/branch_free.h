// Integer minimum, maximum and comparison computed with masks instead of
// branches: the dither's values jump unpredictably from pixel to pixel, and
// a mispredicted branch costs more than the few extra operations.
#ifndef GLIMRA_OPS_BRANCH_FREE_H
#define GLIMRA_OPS_BRANCH_FREE_H

#include <cstdint>

// All of them need |a - b| to fit in 31 bits, true for the dither's values.
inline int32_t branchFreeMin(int32_t a, int32_t b) {
  const int32_t d = b - a;
  return a + (d & (d >> 31));
}

inline int32_t branchFreeMax(int32_t a, int32_t b) {
  const int32_t d = b - a;
  return b - (d & (d >> 31));
}

// -1 (all bits) when a < b, else 0.
inline int32_t lessMask(int32_t a, int32_t b) { return (a - b) >> 31; }

#endif
