/*
 * Turns scans stored bottom row first into a band of colours with its top row first.
 * decodeDibScans empties the band and makes running out of memory a result of 0; decodeScans clips
 * the range to the image and chooses a path by compression. Plain scans are unpacked one by one as
 * far as the memory block reaches, while run-length data is expanded as a whole image and the
 * wanted scans are copied out. Both paths look indexed pixels up in the colours passed in, where a
 * value without an entry becomes 0, black.
 */
#include "glimra/platform/core/dib_decode.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "glimra/platform/core/memory_block.h"
#include "glimra/platform/core/rle.h"

namespace glimra::platform {

namespace {

uint32_t colourAt(const std::vector<uint32_t> &colours, unsigned value) {
  return value < colours.size() ? colours[value] : 0;
}

void decodeRow(const DibLayout &layout, const std::vector<uint32_t> &colours, const uint8_t *row, uint32_t *out) {
  const int w = layout.width;
  switch (layout.bitCount) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 reads byte 1, bit 7 - 2 = 5.
      for (int x = 0; x < w; ++x) out[x] = colourAt(colours, (row[x >> 3] >> (7 - (x & 7))) & 1);
      break;
    case 4:
      for (int x = 0; x < w; ++x) out[x] = colourAt(colours, (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
      break;
    case 8:
      for (int x = 0; x < w; ++x) out[x] = colourAt(colours, row[x]);
      break;
    case 16:
      for (int x = 0; x < w; ++x) {
        unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // Repeating the top bits at the bottom spreads 0..31 over 0..255: 31 gives 248 | 7 = 255
        // and 16 gives 128 | 4 = 132. A plain shift would stop at 248.
        out[x] = ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
      }
      break;
    case 24:
      for (int x = 0; x < w; ++x) {
        const uint8_t *p = row + 3 * x;
        out[x] = (static_cast<uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
      }
      break;
    case 32:
      for (int x = 0; x < w; ++x) {
        const uint8_t *p = row + 4 * x;
        out[x] = (static_cast<uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
      }
      break;
  }
}

int decodePlain(const DibLayout &layout, const std::vector<uint32_t> &colours, const void *bits, int lines,
                DecodedBand &band) {
  size_t available = boundedLength(bits, layout.stride * static_cast<size_t>(lines));
  // Only whole rows count: 20 bytes at a stride of 8 give 2 rows, and the band shrinks to those.
  int rows = static_cast<int>(available / layout.stride);
  band.rows = rows;
  band.pixels.assign(static_cast<size_t>(rows) * layout.width, 0);
  const auto *data = static_cast<const uint8_t *>(bits);
  for (int scan = 0; scan < rows; ++scan) {
    // Scan 0 is the lowest, so of 3 rows it lands in row 2. The band's bottom row stays firstScan
    // even when the data runs short.
    uint32_t *out = band.pixels.data() + static_cast<size_t>(rows - 1 - scan) * layout.width;
    decodeRow(layout, colours, data + static_cast<size_t>(scan) * layout.stride, out);
  }
  return rows;
}

int decodeCompressed(const DibLayout &layout, const std::vector<uint32_t> &colours, const void *bits, int firstScan,
                     int lines, DecodedBand &band) {
  size_t size = layout.sizeImage ? boundedLength(bits, layout.sizeImage) : boundedLength(bits, SIZE_MAX);
  // With sizeImage 0 the block's end is the only limit; SIZE_MAX coming back means there is none,
  // so nothing is read.
  if (size == SIZE_MAX) return 0;
  RleImage image;
  int passed = decodeRle(static_cast<const uint8_t *>(bits), size, layout.bitCount, layout.width, layout.height, image);
  int last = firstScan + lines;
  if (last > layout.height) last = layout.height;
  int rows = last > firstScan ? last - firstScan : 0;
  band.rows = rows;
  band.pixels.assign(static_cast<size_t>(rows) * layout.width, 0);
  band.defined.assign(band.pixels.size(), 0);
  for (int r = 0; r < rows; ++r) {
    size_t from = static_cast<size_t>(firstScan + r) * layout.width;
    size_t to = static_cast<size_t>(rows - 1 - r) * layout.width;
    for (int x = 0; x < layout.width; ++x) {
      band.pixels[to + x] = colourAt(colours, image.indices[from + x]);
      band.defined[to + x] = image.defined[from + x];
    }
  }
  // passed counts from the image's first scan, not the band's: 10 passed with firstScan 4 makes 6,
  // and 3 passed makes 0. The band keeps all its rows either way, with defined marking the pixels
  // that were set.
  int decoded = passed - firstScan;
  if (decoded > rows) decoded = rows;
  return decoded > 0 ? decoded : 0;
}

int decodeScans(const DibLayout &layout, const std::vector<uint32_t> &colours, const void *bits, int firstScan,
                int lines, DecodedBand &band) {
  band.width = layout.width;
  band.firstScan = firstScan;
  if (!bits || lines <= 0 || firstScan < 0 || firstScan >= layout.height) return 0;
  // Written as a subtraction because firstScan + lines could overflow for a huge lines; later sums
  // rely on this clipping.
  if (lines > layout.height - firstScan) lines = layout.height - firstScan;
  if (layout.compression == BI_RGB) return decodePlain(layout, colours, bits, lines, band);
  return decodeCompressed(layout, colours, bits, firstScan, lines, band);
}

}  // namespace

int decodeDibScans(const DibLayout &layout, const std::vector<uint32_t> &colours, const void *bits, int firstScan,
                   int lines, DecodedBand &band) {
  band = DecodedBand{};
  try {
    return decodeScans(layout, colours, bits, firstScan, lines, band);
  } catch (const std::bad_alloc &) {
    // Drops a half-built band, so a result of 0 here comes with no rows or pixels.
    band = DecodedBand{};
    return 0;
  }
}

}  // namespace glimra::platform
