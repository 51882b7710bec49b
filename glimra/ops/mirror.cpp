/*
 * Reverses each row into one shared working row and copies it back, so no source pixel is
 * overwritten before it is read. preparePlainRows must come first, since run-length data has no
 * fixed pixel positions.
 */
#include "glimra/ops/mirror.h"

#include "glimra/image/dib_model.h"
#include "glimra/ops/packed_pixels.h"
#include "glimra/ops/plain_rows.h"

#include <cstdlib>
#include <cstring>

namespace {

// Writes the width pixels of row in reverse order into out (stride bytes).
void mirrorRow(const BYTE *row, BYTE *out, int32_t width, int bitCount, uint32_t stride) {
  // orPackedPixel can only set bits below 8 bits per pixel, so the row must start at zero.
  std::memset(out, 0, stride);
  if (bitCount == 24) {
    for (int32_t x = 0; x < width; ++x) std::memcpy(out + 3 * x, row + 3 * (width - 1 - x), 3);
  } else if (bitCount == 8) {
    for (int32_t x = 0; x < width; ++x) out[x] = row[width - 1 - x];
  } else {
    for (int32_t x = 0; x < width; ++x) orPackedPixel(out, x, bitCount, readPackedPixel(row, width - 1 - x, bitCount));
  }
}

}  // namespace

bool mirrorDib(HGLOBAL dib) {
  BITMAPINFOHEADER info;
  uint32_t rowLength;
  if (!preparePlainRows(dib, &info, &rowLength)) return false;
  const uint32_t stride = rowStride(info.biWidth, info.biBitCount);
  BYTE *work = static_cast<BYTE *>(std::malloc(stride));
  if (!work) return false;
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
  BYTE *pixels = dibPixels(header);
  for (int32_t y = 0; y < info.biHeight; ++y) {
    BYTE *row = pixels + static_cast<size_t>(y) * rowLength;
    mirrorRow(row, work, info.biWidth, info.biBitCount, stride);
    // Copies stride bytes only; when rowLength is larger, the rest of the row keeps its old bytes.
    std::memcpy(row, work, stride);
  }
  GlobalUnlock(dib);
  std::free(work);
  return true;
}
