/*
 * Finds the nearest table entry by a full search and keeps the answers in a cache with one place
 * per hash value. Cached answers are indices into the current table, so setTable has to forget
 * them all when it replaces it.
 */
#include "glimra/platform/core/palette_match.h"

namespace glimra::platform {

void ColourMatcher::setTable(const std::vector<uint32_t> &colours) {
  table_ = colours;
  cached_.fill(false);
}

static unsigned searchNearest(const std::vector<uint32_t> &table, uint32_t pixel) {
  int r = static_cast<int>((pixel >> 16) & 0xFF), g = static_cast<int>((pixel >> 8) & 0xFF),
      b = static_cast<int>(pixel & 0xFF);
  unsigned best = 0;
  long bestDistance = -1;
  for (size_t i = 0; i < table.size(); ++i) {
    uint32_t c = table[i];
    int dr = static_cast<int>((c >> 16) & 0xFF) - r, dg = static_cast<int>((c >> 8) & 0xFF) - g,
        db = static_cast<int>(c & 0xFF) - b;
    long distance = static_cast<long>(dr) * dr + static_cast<long>(dg) * dg + static_cast<long>(db) * db;
    // The strict comparison keeps the lowest index among equals; -1 marks that nothing has been
    // compared yet.
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<unsigned>(i);
      if (distance == 0) break;
    }
  }
  return best;
}

unsigned ColourMatcher::nearest(uint32_t pixel) {
  if (table_.empty()) return 0;
  // The product wraps at 32 bits and its top 12 bits give a slot from 0 to 4095.
  size_t slot = ((pixel * 2654435761u) >> 20) & (kCacheSize - 1);
  // Different pixels can share a slot, so the stored one is compared; on a mismatch the newer
  // answer takes the slot.
  if (cached_[slot] && cachedColour_[slot] == pixel) return cachedIndex_[slot];
  unsigned index = searchNearest(table_, pixel);
  cached_[slot] = true;
  cachedColour_[slot] = pixel;
  cachedIndex_[slot] = static_cast<uint16_t>(index);
  return index;
}

}  // namespace glimra::platform
