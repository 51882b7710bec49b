// Finding the palette entry nearest to a colour: the smallest sum of squared
// channel differences, the lower index winning ties. Channel values are those
// of the dither, clamped to -128 ... 383.
#ifndef GLIMRA_OPS_NEAREST_ENTRY_H
#define GLIMRA_OPS_NEAREST_ENTRY_H

#include "glimra/platform/core/gdi.h"

#include <cstdint>

inline constexpr int ditherChannelMin = -128;
inline constexpr int ditherChannelMax = 383;

// The space of clamped colours cut into cubes of side 8; each cube lists, as
// a bit mask, the only entries that can be nearest to a colour inside it, so
// most colours are answered by one look-up and the rest by a short scan.
struct NearestEntryTable {
  RGBQUAD palette[16];
  int count;
  uint16_t *candidates;  // 64 x 64 x 64 masks, indexed by blue, green, red cube
};

inline int32_t squaredDistance(const RGBQUAD &entry, int blue, int green, int red) {
  const int32_t db = blue - entry.rgbBlue, dg = green - entry.rgbGreen, dr = red - entry.rgbRed;
  return db * db + dg * dg + dr * dr;
}

// Returns the entry of palette (count >= 1 entries) nearest to the colour, by
// a scan of all entries.
int nearestEntryByScan(const RGBQUAD *palette, int count, int blue, int green, int red);

// Returns the table for a palette of 1 to 16 entries, built on first use and
// kept while the same palette is asked for; none when memory runs out or the
// palette has another number of entries.
const NearestEntryTable *nearestEntryTable(const RGBQUAD *palette, int count);

// Returns the entry nearest to a clamped colour.
inline int nearestEntryInCube(const NearestEntryTable &table, int blue, int green, int red) {
  const unsigned cube = (static_cast<unsigned>(blue - ditherChannelMin) >> 3) << 12 |
                        (static_cast<unsigned>(green - ditherChannelMin) >> 3) << 6 |
                        (static_cast<unsigned>(red - ditherChannelMin) >> 3);
  unsigned mask = table.candidates[cube];
  int best = __builtin_ctz(mask);
  mask &= mask - 1;
  if (mask == 0) return best;
  int32_t bestDistance = squaredDistance(table.palette[best], blue, green, red);
  do {
    const int j = __builtin_ctz(mask);
    mask &= mask - 1;
    const int32_t distance = squaredDistance(table.palette[j], blue, green, red);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = j;
    }
  } while (mask != 0);
  return best;
}

#endif
