/*
 * Cuts a rectangle out of a bitmap: the selection is clamped to the image, a block with the same
 * header and colour table is allocated, and the wanted columns are copied row by row.
 * preparePlainRows has to come first, because the clamp, the sizes and the copy all use the
 * dimensions, bit count and row length it reports.
 */
#include "glimra/ops/trim.h"

#include "glimra/image/dib_model.h"
#include "glimra/ops/packed_pixels.h"
#include "glimra/ops/plain_rows.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies rows rows of width pixels from pixel left on of each source row
// (rowLength bytes apart) into rows of stride bytes, the bits past the last
// pixel zero.
void copyColumns(const BYTE *source, uint32_t rowLength, int bitCount, int32_t left, int32_t width, int32_t rows,
                 BYTE *out, uint32_t stride) {
  for (int32_t y = 0; y < rows; ++y) {
    const BYTE *from = source + static_cast<size_t>(y) * rowLength;
    BYTE *to = out + static_cast<size_t>(y) * stride;
    // The block comes from GlobalAlloc without zeroing, so this also gives the padding bytes up to
    // stride a defined value.
    std::memset(to, 0, stride);
    if (bitCount == 24 || bitCount == 8) {
      const size_t bytesPerPixel = bitCount / 8;
      std::memcpy(to, from + left * bytesPerPixel, width * bytesPerPixel);
    } else {
      for (int32_t x = 0; x < width; ++x) orPackedPixel(to, x, bitCount, readPackedPixel(from, left + x, bitCount));
    }
  }
}

// Left and top can only rise, right and bottom only fall. A selection wholly off the image
// therefore ends with right <= left or bottom <= top, which trimDib tests afterwards.
void clampSelection(SelectionRect *s, int32_t width, int32_t height) {
  s->left = static_cast<int16_t>(std::max<int32_t>(s->left, 0));
  s->top = static_cast<int16_t>(std::max<int32_t>(s->top, 0));
  s->right = static_cast<int16_t>(std::min<int32_t>(s->right, width));
  s->bottom = static_cast<int16_t>(std::min<int32_t>(s->bottom, height));
}

}  // namespace

HGLOBAL trimDib(HGLOBAL dib, SelectionRect *rect, const WorkHooks &hooks) {
  if (rect->right <= rect->left || rect->bottom <= rect->top) return nullptr;
  BITMAPINFOHEADER info;
  uint32_t rowLength;
  if (!preparePlainRows(dib, &info, &rowLength)) return nullptr;
  clampSelection(rect, info.biWidth, info.biHeight);
  const int32_t w = rect->right - rect->left;
  const int32_t h = rect->bottom - rect->top;
  if (w <= 0 || h <= 0) {
    warnThrough(hooks, "Clip Range Out of Bounds");
    return nullptr;
  }
  const uint32_t stride = rowStride(w, info.biBitCount);
  const uint32_t tableSize = dibColorTableSize(&info);
  HGLOBAL result = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(sizeof(BITMAPINFOHEADER)) + tableSize + stride * h);
  if (!result) return nullptr;
  const auto *from = static_cast<const BITMAPINFOHEADER *>(GlobalLock(dib));
  auto *to = static_cast<BITMAPINFOHEADER *>(GlobalLock(result));
  std::memcpy(to, from, sizeof(BITMAPINFOHEADER) + tableSize);
  to->biWidth = w;
  to->biHeight = h;
  to->biSizeImage = stride * static_cast<uint32_t>(h);
  // Rows are stored bottom first. With a height of 100 and bottom = 30, the copy starts at stored
  // row 70, the selection's lowest row, and moves up the picture from there.
  const BYTE *firstRow = dibPixels(from) + static_cast<size_t>(info.biHeight - rect->bottom) * rowLength;
  copyColumns(firstRow, rowLength, info.biBitCount, rect->left, w, h, dibPixels(to), stride);
  GlobalUnlock(result);
  GlobalUnlock(dib);
  return result;
}
