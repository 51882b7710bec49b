// Finding the palette entry nearest to a colour: the smallest sum of squared
// channel differences, the lower index winning ties. Channel values are those
// of the dither, clamped to -128 ... 383.
#ifndef GLIMRA_OPS_NEAREST_ENTRY_H
#define GLIMRA_OPS_NEAREST_ENTRY_H

#include "glimra/platform/core/gdi.h"

#include <cstdint>

inline constexpr int ditherChannelMin = -128;
inline constexpr int ditherChannelMax = 383;

// The space of clamped colours cut into cubes of side 8. For each cube the
// entries that can be nearest to some colour inside it: most cubes have one,
// most others two (kept as a pair, lower index first, so the choice needs no
// branch), the rest list theirs in a bit mask.
struct NearestEntryTable {
  RGBQUAD palette[16];
  int count;
  uint8_t *pairs;   // low nibble a, high nibble b, a <= b; a > b: see masks
  uint16_t *masks;  // every candidate of a cube, as bits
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

// The nearest of the entries in mask, lowest index first.
int nearestOfCandidates(const NearestEntryTable &table, unsigned mask, int blue, int green, int red);

// Returns the entry nearest to a clamped colour.
inline int nearestEntryInCube(const NearestEntryTable &table, int blue, int green, int red) {
  const unsigned cube = (static_cast<unsigned>(blue - ditherChannelMin) >> 3) << 12 |
                        (static_cast<unsigned>(green - ditherChannelMin) >> 3) << 6 |
                        (static_cast<unsigned>(red - ditherChannelMin) >> 3);
  const unsigned pair = table.pairs[cube];
  const int a = pair & 15, b = pair >> 4;
  if (__builtin_expect(a == b, 1)) return a;
  if (a > b) return nearestOfCandidates(table, table.masks[cube], blue, green, red);
  const int32_t da = squaredDistance(table.palette[a], blue, green, red);
  const int32_t db = squaredDistance(table.palette[b], blue, green, red);
  return db < da ? b : a;
}

#endif
