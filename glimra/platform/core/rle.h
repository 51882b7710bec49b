// Run-length encoded pixel data of 8 bits (RLE8) and 4 bits (RLE4) per pixel:
// encoded runs, absolute runs, end of line, end of bitmap and delta.
#ifndef GLIMRA_PLATFORM_CORE_RLE_H
#define GLIMRA_PLATFORM_CORE_RLE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glimra::platform {

// Pixel values of a decoded image, rows bottom first; defined is 1 where the
// data set a pixel (delta and early line ends leave pixels undefined, 0).
struct RleImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indices;
  std::vector<uint8_t> defined;
};

// Decodes size bytes of data for a width x height image at bitsPerPixel 8 or
// 4. Pixels of a run past the end of its row are dropped (writers pad rows
// that way); decoding stops at the end of the bitmap, at the end of the data
// and at a delta that would leave the bitmap. Answers the rows passed
// completely: height when the data ends the bitmap properly.
int decodeRle(const uint8_t *data, size_t size, int bitsPerPixel, int width, int height, RleImage &image);

// Encodes width x height pixel values (rows bottom first, one value per
// byte, below 1 << bitsPerPixel) as RLE8 or RLE4 ending with end of bitmap.
std::vector<uint8_t> encodeRle(const uint8_t *values, int bitsPerPixel, int width, int height);

}  // namespace glimra::platform

#endif
