#include "glimra/ops/nearest_entry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int cubeSide = 8;
constexpr int cubesPerAxis = (ditherChannelMax - ditherChannelMin + 1) / cubeSide;
constexpr int cubeCount = cubesPerAxis * cubesPerAxis * cubesPerAxis;

// The one table kept: the viewer dithers with one palette at a time.
NearestEntryTable cachedTable;

// Smallest and largest squared difference between each entry's channel and
// the values of each cube along one axis.
struct AxisBounds {
  int32_t least[cubesPerAxis][16];
  int32_t most[cubesPerAxis][16];
};

BYTE channelOf(const RGBQUAD &entry, int channel) {
  return channel == 0 ? entry.rgbBlue : channel == 1 ? entry.rgbGreen : entry.rgbRed;
}

void fillAxisBounds(AxisBounds &bounds, const NearestEntryTable &table, int channel) {
  for (int c = 0; c < cubesPerAxis; ++c) {
    const int lo = ditherChannelMin + c * cubeSide;
    const int hi = lo + cubeSide - 1;
    for (int j = 0; j < table.count; ++j) {
      const int p = channelOf(table.palette[j], channel);
      const int32_t toLo = (lo - p) * (lo - p);
      const int32_t toHi = (hi - p) * (hi - p);
      bounds.least[c][j] = (p >= lo && p <= hi) ? 0 : std::min(toLo, toHi);
      bounds.most[c][j] = std::max(toLo, toHi);
    }
  }
}

// An entry can be nearest somewhere in a cube only if its least distance to
// the cube is at most the smallest of all entries' largest distances to it.
void fillCandidates(NearestEntryTable &table) {
  static AxisBounds blue, green, red;
  fillAxisBounds(blue, table, 0);
  fillAxisBounds(green, table, 1);
  fillAxisBounds(red, table, 2);
  const int count = table.count;
  uint16_t *out = table.candidates;
  for (int cb = 0; cb < cubesPerAxis; ++cb) {
    for (int cg = 0; cg < cubesPerAxis; ++cg) {
      int32_t leastBG[16], mostBG[16];
      for (int j = 0; j < count; ++j) {
        leastBG[j] = blue.least[cb][j] + green.least[cg][j];
        mostBG[j] = blue.most[cb][j] + green.most[cg][j];
      }
      for (int cr = 0; cr < cubesPerAxis; ++cr) {
        int32_t bound = INT32_MAX;
        for (int j = 0; j < count; ++j) bound = std::min(bound, mostBG[j] + red.most[cr][j]);
        unsigned mask = 0;
        for (int j = 0; j < count; ++j)
          if (leastBG[j] + red.least[cr][j] <= bound) mask |= 1u << j;
        *out++ = static_cast<uint16_t>(mask);
      }
    }
  }
}

}  // namespace

int nearestEntryByScan(const RGBQUAD *palette, int count, int blue, int green, int red) {
  int best = 0;
  int32_t bestDistance = INT32_MAX;
  for (int j = 0; j < count; ++j) {
    const int32_t distance = squaredDistance(palette[j], blue, green, red);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = j;
    }
  }
  return best;
}

const NearestEntryTable *nearestEntryTable(const RGBQUAD *palette, int count) {
  if (count < 1 || count > 16) return nullptr;
  NearestEntryTable &table = cachedTable;
  if (table.candidates && table.count == count &&
      std::memcmp(table.palette, palette, sizeof(RGBQUAD) * count) == 0)
    return &table;
  if (!table.candidates) {
    table.candidates = static_cast<uint16_t *>(std::malloc(cubeCount * sizeof(uint16_t)));
    if (!table.candidates) return nullptr;
  }
  std::memcpy(table.palette, palette, sizeof(RGBQUAD) * count);
  table.count = count;
  fillCandidates(table);
  return &table;
}
