/*
 * Turns the image upside down by swapping whole rows from both ends towards the middle, once
 * preparePlainRows has given every row the same length.
 */
#include "glimra/ops/flip.h"

#include "glimra/image/dib_model.h"
#include "glimra/ops/plain_rows.h"

#include <algorithm>

bool flipDib(HGLOBAL dib) {
  BITMAPINFOHEADER info;
  uint32_t rowLength;
  if (!preparePlainRows(dib, &info, &rowLength)) return false;
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
  BYTE *pixels = dibPixels(header);
  // Height 5 swaps rows 0 and 4, then 1 and 3.
  for (int32_t i = 0, j = info.biHeight - 1; i < j; ++i, --j) {
    BYTE *a = pixels + static_cast<size_t>(i) * rowLength;
    std::swap_ranges(a, a + rowLength, pixels + static_cast<size_t>(j) * rowLength);
  }
  GlobalUnlock(dib);
  return true;
}
