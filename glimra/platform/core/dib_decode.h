// Turning the pixel data of a device-independent bitmap into 0x00RRGGBB
// rows, reading no byte past the data.
#ifndef GLIMRA_PLATFORM_CORE_DIB_DECODE_H
#define GLIMRA_PLATFORM_CORE_DIB_DECODE_H

#include <cstdint>
#include <vector>

#include "glimra/platform/core/dib_format.h"

namespace glimra::platform {

// A band of decoded scans, its top row first; defined, when not empty, is 0
// for pixels the data left unset.
struct DecodedBand {
  int width = 0;
  int rows = 0;
  // Scan number (counted from the bottom of the image) of the band's bottom row.
  int firstScan = 0;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> defined;
};

// Decodes scans firstScan .. firstScan + lines - 1 of the image (scans past
// its height are dropped): for plain
// data bits holds exactly those scans, for RLE data bits holds the whole
// image and the scans are taken from it. Plain data is read no further than
// the memory block holding it allows, RLE data no further than its image size
// (or the block when that is 0). Answers the scans decoded: fewer than lines
// when the data runs short, 0 when nothing can be decoded.
int decodeDibScans(const DibLayout &layout, const std::vector<uint32_t> &colours, const void *bits, int firstScan,
                   int lines, DecodedBand &band);

}  // namespace glimra::platform

#endif
