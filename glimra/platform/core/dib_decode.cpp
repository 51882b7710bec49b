/*
 * Turns the stored scans of a bitmap, plain or run-length encoded, into bands of 0x00RRGGBB
 * pixels. A read first limits the request to the image, then takes the plain or the run-length
 * path by the layout's compression. Stored scans run bottom to top while a band holds its top row
 * first, so both paths flip the rows. The reader keeps references to the layout and the colours,
 * so both must outlive it.
 */
#include "glimra/platform/core/dib_decode.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "glimra/platform/core/memory_block.h"
#include "glimra/platform/core/rle.h"

namespace glimra::platform {

namespace {

// A value past the end of the table gives black instead of reading outside it.
uint32_t colourAt(const std::vector<uint32_t> &colours, unsigned value) {
  return value < colours.size() ? colours[value] : 0;
}

void decodeRow(const DibLayout &layout, const std::vector<uint32_t> &colours, const uint8_t *row, uint32_t *out) {
  const int w = layout.width;
  switch (layout.bitCount) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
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
        // Repeating the top bits at the bottom stretches 5 bits over the full 8-bit range: 31
        // becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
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

}  // namespace

DibScanReader::DibScanReader(const DibLayout &layout, const std::vector<uint32_t> &colours, const void *bits,
                             int firstScanOfBits)
    : layout_(layout), colours_(colours), bits_(bits), firstScanOfBits_(firstScanOfBits) {
  if (bits == nullptr || layout.compression == BI_RGB) return;
  runLengthSize_ = layout.sizeImage ? boundedLength(bits, layout.sizeImage) : boundedLength(bits, SIZE_MAX);
}

int DibScanReader::readPlain(int firstScan, int lines, DecodedBand &band) const {
  if (firstScan < firstScanOfBits_) return 0;
  const auto *data =
      static_cast<const uint8_t *>(bits_) + static_cast<size_t>(firstScan - firstScanOfBits_) * layout_.stride;
  size_t available = boundedLength(data, layout_.stride * static_cast<size_t>(lines));
  // A scan that is only partly there is dropped: 20 bytes at a stride of 8 give 2 rows. The flip
  // below therefore counts from rows, not lines.
  int rows = static_cast<int>(available / layout_.stride);
  band.rows = rows;
  band.pixels.assign(static_cast<size_t>(rows) * layout_.width, 0);
  band.defined.clear();
  for (int scan = 0; scan < rows; ++scan) {
    uint32_t *out = band.pixels.data() + static_cast<size_t>(rows - 1 - scan) * layout_.width;
    decodeRow(layout_, colours_, data + static_cast<size_t>(scan) * layout_.stride, out);
  }
  return rows;
}

int DibScanReader::readRunLength(int firstScan, int lines, DecodedBand &band) {
  // SIZE_MAX means that no end of the data was found, so nothing is decoded.
  if (runLengthSize_ == SIZE_MAX || runLengthSize_ == 0) return 0;
  // The decoder only moves forward, so a band below its position needs a new one from the start of
  // the data.
  if (!decoder_ || firstScan < nextScan_) {
    decoder_ = std::make_unique<RleDecoder>(static_cast<const uint8_t *>(bits_), runLengthSize_, layout_.bitCount,
                                            layout_.width, layout_.height);
  }
  const size_t count = static_cast<size_t>(lines) * layout_.width;
  values_.assign(count, 0);
  defined_.assign(count, 0);
  decoder_->decodeRows(firstScan, lines, values_.data(), defined_.data());
  nextScan_ = firstScan + lines;
  // The band's top row first: scan firstScan + r is band row lines - 1 - r.
  band.rows = lines;
  band.pixels.assign(count, 0);
  band.defined.assign(count, 0);
  for (int r = 0; r < lines; ++r) {
    const size_t from = static_cast<size_t>(r) * layout_.width;
    const size_t to = static_cast<size_t>(lines - 1 - r) * layout_.width;
    for (int x = 0; x < layout_.width; ++x) {
      band.pixels[to + x] = colourAt(colours_, values_[from + x]);
      band.defined[to + x] = defined_[from + x];
    }
  }
  // rowsPassed counts from the image's start: 100 rows passed with firstScan 64 gives 36. It can
  // lie before or beyond the band, hence the clamping.
  const int decoded = decoder_->rowsPassed() - firstScan;
  return decoded < 0 ? 0 : decoded > lines ? lines : decoded;
}

int DibScanReader::read(int firstScan, int lines, DecodedBand &band) {
  band.width = layout_.width;
  band.firstScan = firstScan;
  band.rows = 0;
  if (!bits_ || lines <= 0 || firstScan < 0 || firstScan >= layout_.height) return 0;
  // Comparing with the scans left avoids a sum of firstScan and lines that could overflow.
  if (lines > layout_.height - firstScan) lines = layout_.height - firstScan;
  try {
    return layout_.compression == BI_RGB ? readPlain(firstScan, lines, band) : readRunLength(firstScan, lines, band);
  } catch (const std::bad_alloc &) {
    band = DecodedBand{};
    // The failure may have come after the decoder moved on; without it the next read starts
    // afresh.
    decoder_.reset();
    return 0;
  }
}

int decodeDibScans(const DibLayout &layout, const std::vector<uint32_t> &colours, const void *bits, int firstScan,
                   int lines, DecodedBand &band) {
  band = DecodedBand{};
  return DibScanReader(layout, colours, bits, firstScan).read(firstScan, lines, band);
}

}  // namespace glimra::platform
