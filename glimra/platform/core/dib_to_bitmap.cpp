#include "glimra/platform/core/bitmap.h"
#include "glimra/platform/core/device_context_state.h"
#include "glimra/platform/core/dib_decode.h"
#include "glimra/platform/core/dib_format.h"

using namespace glimra::platform;

// Writes the band into the bitmap: scan s of an image of imageHeight rows
// goes to row imageHeight - 1 - s, counted from the bitmap's top.
static void storeBand(BitmapObject *bitmap, const DecodedBand &band, int imageHeight) {
  Surface &s = bitmap->surface;
  int width = band.width < s.width ? band.width : s.width;
  for (int r = 0; r < band.rows; ++r) {
    int scan = band.firstScan + band.rows - 1 - r;
    int row = imageHeight - 1 - scan;
    if (row < 0 || row >= s.height) continue;
    const uint32_t *from = band.pixels.data() + static_cast<size_t>(r) * band.width;
    const uint8_t *defined = band.defined.empty() ? nullptr : band.defined.data() + static_cast<size_t>(r) * band.width;
    for (int x = 0; x < width; ++x) {
      if (defined && !defined[x]) continue;
      s.at(x, row) = bitmap->monochrome ? monochromeOf(from[x]) : from[x];
    }
    s.noteWritten({0, row, width, row + 1});
  }
}

int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT lines, const void *bits, const BITMAPINFO *info,
              UINT colorUse) {
  BitmapObject *target = asBitmap(bitmap);
  DibLayout layout;
  if ((dc && !isLiveDC(dc)) || !target || target->stock || !readDibLayout(info, layout) || startScan > INT32_MAX ||
      lines > INT32_MAX)
    return 0;
  const std::vector<uint32_t> colours = dibColours(dc, layout, colorUse);
  const int first = static_cast<int>(startScan), count = static_cast<int>(lines);
  // In bands of a few scans: no decoded copy of the whole image is held.
  DibScanReader reader(layout, colours, bits, first);
  return reader.readInBands(first, count, [&](const DecodedBand &band) { storeBand(target, band, layout.height); });
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER *header, DWORD init, const void *bits, const BITMAPINFO *info,
                       UINT colorUse) {
  if (!header || (dc && !isLiveDC(dc))) return nullptr;
  DibLayout size;
  if (!readDibLayout(reinterpret_cast<const BITMAPINFO *>(header), size)) return nullptr;
  BitmapObject *bitmap = newBitmap(size.width, size.height, dc && drawsMonochrome(dc));
  if (!bitmap || !(init & CBM_INIT)) return bitmap;
  DibLayout layout;
  // Run-length data cut short still gives the rows it holds; plain rows that
  // cannot be read give no bitmap.
  if (!readDibLayout(info, layout) ||
      (SetDIBits(dc, bitmap, 0, static_cast<UINT>(layout.height), bits, info, colorUse) == 0 &&
       (layout.compression == BI_RGB || bits == nullptr))) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}
