// Run-length encoded pixel data of 8 bits (RLE8) and 4 bits (RLE4) per pixel:
// encoded runs, absolute runs, end of line, end of bitmap and delta.
#ifndef GLIMRA_PLATFORM_CORE_RLE_H
#define GLIMRA_PLATFORM_CORE_RLE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glimra::platform {

// Decodes data for a width x height image at bitsPerPixel 8 or 4, row by row
// from the bottom as rows are asked for, so that no decoded copy of the whole
// image is needed. Pixels of a run past the end of its row are dropped
// (writers pad rows that way); decoding stops at the end of the bitmap, at the
// end of the data and at a delta that would leave the bitmap. Reads no byte
// past size.
class RleDecoder {
 public:
  RleDecoder(const uint8_t *data, size_t size, int bitsPerPixel, int width, int height);

  // Decodes on until row firstRow + rows (or the data stops), writing the
  // pixels of rows firstRow .. firstRow + rows - 1 into values and defined
  // (rows x width each, bottom row first, defined 1 where the data set a
  // pixel; others are left as they are). Rows below firstRow are decoded and
  // dropped. Rows come in rising order: a row already passed stays passed.
  void decodeRows(int firstRow, int rows, uint8_t *values, uint8_t *defined);
  // Decodes all the rest, keeping nothing.
  void decodeRest() { decodeRows(height_, 0, nullptr, nullptr); }

  // The rows passed completely so far: height once the data ended the bitmap
  // properly.
  int rowsPassed() const;

 private:
  void step();
  void put(uint8_t value);
  void run(int count, uint8_t value);
  void absoluteRun(uint8_t count);
  bool delta(int dx, int dy);

  const uint8_t *data_;
  size_t size_;
  int bits_;
  int width_;
  int height_;
  size_t at_ = 0;
  int x_ = 0;
  int y_ = 0;
  bool stopped_ = false;
  bool ended_ = false;  // the end of bitmap was read
  // The band being written: rows bandFirst_ .. bandEnd_ - 1.
  int bandFirst_ = 0;
  int bandEnd_ = 0;
  uint8_t *values_ = nullptr;
  uint8_t *defined_ = nullptr;
};

// Encodes width x height pixel values (rows bottom first, one value per
// byte, below 1 << bitsPerPixel) as RLE8 or RLE4 ending with end of bitmap.
std::vector<uint8_t> encodeRle(const uint8_t *values, int bitsPerPixel, int width, int height);

}  // namespace glimra::platform

#endif
