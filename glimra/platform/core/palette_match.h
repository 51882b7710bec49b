// Nearest-colour lookup in a colour table, remembering recent answers so
// that converting a large picture with few colours stays fast.
#ifndef GLIMRA_PLATFORM_CORE_PALETTE_MATCH_H
#define GLIMRA_PLATFORM_CORE_PALETTE_MATCH_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace glimra::platform {

class ColourMatcher {
 public:
  // Colours as 0x00RRGGBB; an empty table answers 0 for every colour.
  void setTable(const std::vector<uint32_t> &colours);
  // The index of the entry nearest to pixel (squared distance of red, green
  // and blue); the lowest index among equally near entries.
  unsigned nearest(uint32_t pixel);

 private:
  static constexpr size_t kCacheSize = 4096;
  std::vector<uint32_t> table_;
  std::array<uint32_t, kCacheSize> cachedColour_{};
  std::array<uint16_t, kCacheSize> cachedIndex_{};
  std::array<bool, kCacheSize> cached_{};
};

}  // namespace glimra::platform

#endif
