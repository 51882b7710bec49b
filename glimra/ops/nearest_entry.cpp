#include "glimra/ops/nearest_entry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int cubeSide = 8;
constexpr int cubesPerAxis = (ditherChannelMax - ditherChannelMin + 1) / cubeSide;
constexpr int cubeCount = cubesPerAxis * cubesPerAxis * cubesPerAxis;
constexpr uint8_t seeMasks = 0x01;  // a = 1 > b = 0

// The one table kept: the viewer dithers with one palette at a time.
NearestEntryTable cachedTable;

int channelOf(const RGBQUAD &entry, int channel) {
  return channel == 0 ? entry.rgbBlue : channel == 1 ? entry.rgbGreen : entry.rgbRed;
}

// Smallest and largest squared difference between each entry's channel and
// the values of each cube along one axis.
struct AxisBounds {
  int32_t least[cubesPerAxis][16];
  int32_t most[cubesPerAxis][16];
};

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

// True when entry k is at least as good as entry j everywhere in the cube
// whose lowest corner is lo (strictly better unless k has the lower index).
// The difference of the squared distances is linear in the colour, so its
// least value over the cube lies at a corner.
bool beatsEverywhere(const RGBQUAD &pj, int j, const RGBQUAD &pk, int k, const int lo[3]) {
  int64_t least = 0;
  for (int c = 0; c < 3; ++c) {
    const int a = channelOf(pj, c), b = channelOf(pk, c);
    const int v = (a - b) > 0 ? lo[c] + cubeSide - 1 : lo[c];
    least += static_cast<int64_t>(a * a - b * b) - 2 * static_cast<int64_t>(v) * (a - b);
  }
  return least > 0 || (least == 0 && k < j);
}

// Drops from mask every entry that another one in it beats over the cube;
// the entry nearest to any colour of the cube is never dropped.
unsigned pruneCandidates(const NearestEntryTable &table, unsigned mask, const int lo[3]) {
  unsigned kept = mask;
  for (unsigned js = mask; js; js &= js - 1) {
    const int j = __builtin_ctz(js);
    for (unsigned ks = mask; ks; ks &= ks - 1) {
      const int k = __builtin_ctz(ks);
      if (k != j && beatsEverywhere(table.palette[j], j, table.palette[k], k, lo)) {
        kept &= ~(1u << j);
        break;
      }
    }
  }
  return kept;
}

uint8_t pairOf(unsigned mask) {
  const int a = __builtin_ctz(mask);
  const unsigned rest = mask & (mask - 1);
  if (rest == 0) return static_cast<uint8_t>(a | a << 4);
  if ((rest & (rest - 1)) == 0) return static_cast<uint8_t>(a | __builtin_ctz(rest) << 4);
  return seeMasks;
}

// An entry can be nearest somewhere in a cube only if its least distance to
// the cube is at most the smallest of all entries' largest distances to it;
// the few cubes left with several such entries are pruned pair by pair.
void fillCandidates(NearestEntryTable &table) {
  static AxisBounds blue, green, red;
  fillAxisBounds(blue, table, 0);
  fillAxisBounds(green, table, 1);
  fillAxisBounds(red, table, 2);
  const int count = table.count;
  int cube = 0;
  for (int cb = 0; cb < cubesPerAxis; ++cb) {
    for (int cg = 0; cg < cubesPerAxis; ++cg) {
      int32_t leastBG[16], mostBG[16];
      for (int j = 0; j < count; ++j) {
        leastBG[j] = blue.least[cb][j] + green.least[cg][j];
        mostBG[j] = blue.most[cb][j] + green.most[cg][j];
      }
      for (int cr = 0; cr < cubesPerAxis; ++cr, ++cube) {
        int32_t bound = INT32_MAX;
        for (int j = 0; j < count; ++j) bound = std::min(bound, mostBG[j] + red.most[cr][j]);
        unsigned mask = 0;
        for (int j = 0; j < count; ++j)
          if (leastBG[j] + red.least[cr][j] <= bound) mask |= 1u << j;
        if (mask & (mask - 1)) {
          const int lo[3] = {ditherChannelMin + cb * cubeSide, ditherChannelMin + cg * cubeSide,
                             ditherChannelMin + cr * cubeSide};
          mask = pruneCandidates(table, mask, lo);
        }
        table.masks[cube] = static_cast<uint16_t>(mask);
        table.pairs[cube] = pairOf(mask);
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

int nearestOfCandidates(const NearestEntryTable &table, unsigned mask, int blue, int green, int red) {
  int best = __builtin_ctz(mask);
  int32_t bestDistance = squaredDistance(table.palette[best], blue, green, red);
  for (mask &= mask - 1; mask; mask &= mask - 1) {
    const int j = __builtin_ctz(mask);
    const int32_t distance = squaredDistance(table.palette[j], blue, green, red);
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
  if (table.pairs && table.count == count && std::memcmp(table.palette, palette, sizeof(RGBQUAD) * count) == 0)
    return &table;
  if (!table.pairs) {
    auto *pairs = static_cast<uint8_t *>(std::malloc(cubeCount));
    auto *masks = static_cast<uint16_t *>(std::malloc(cubeCount * sizeof(uint16_t)));
    if (!pairs || !masks) {
      std::free(pairs);
      std::free(masks);
      return nullptr;
    }
    table.pairs = pairs;
    table.masks = masks;
  }
  std::memcpy(table.palette, palette, sizeof(RGBQUAD) * count);
  table.count = count;
  fillCandidates(table);
  return &table;
}
