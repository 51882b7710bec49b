/*
 * Checks a bitmap block held in global memory and, when its pixels are compressed, replaces them
 * with plain rows under the same handle. Decoding goes through true colour: the platform draws the
 * block, 24-bit rows are read back, and each pixel is matched to a colour table index written over
 * the old data. The caller's header copy is updated along with the one in the block, because the
 * closing row length test reads that copy.
 */
#include "glimra/ops/plain_rows.h"

#include "glimra/image/dib_model.h"
#include "glimra/ops/device_bitmap.h"
#include "glimra/ops/nearest_entry.h"

#include <cstdlib>
#include <cstring>

namespace {

// Pixels of an RLE block as 24-bit rows, drawn by the platform into a device
// bitmap of the screen and read back; null on failure. The caller frees the
// result.
BYTE *decodeToTrueColour(HGLOBAL dib, const BITMAPINFOHEADER &info) {
  const uint32_t stride = rowStride(info.biWidth, 24);
  BYTE *rows = static_cast<BYTE *>(std::malloc(static_cast<size_t>(stride) * info.biHeight));
  if (!rows) return nullptr;
  HBITMAP bitmap = dibToBitmap(dib, nullptr);
  HDC screen = GetDC(nullptr);
  BITMAPINFO trueColour = {};
  trueColour.bmiHeader = {sizeof(BITMAPINFOHEADER),
                          info.biWidth,
                          info.biHeight,
                          1,
                          24,
                          BI_RGB,
                          stride * static_cast<uint32_t>(info.biHeight),
                          0,
                          0,
                          0,
                          0};
  // A missing bitmap or screen counts as 0 lines, so the one comparison after the clean-up catches
  // every failure, a partial read included.
  const int lines = bitmap && screen ? GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.biHeight), rows, &trueColour,
                                                 DIB_RGB_COLORS)
                                     : 0;
  if (screen) ReleaseDC(nullptr, screen);
  if (bitmap) DeleteObject(bitmap);
  if (lines != info.biHeight) {
    std::free(rows);
    return nullptr;
  }
  return rows;
}

// Writes each true-colour pixel as the index of its colour in the table (the
// first entry of an equal colour; the nearest one for a colour the table
// lacks, as for pixels that the run-length data skipped).
void indexRows(const BYTE *trueRows, const BITMAPINFOHEADER &info, const RGBQUAD *table, int count, BYTE *out,
               uint32_t stride) {
  const uint32_t trueStride = rowStride(info.biWidth, 24);
  // No 24-bit colour equals -1, so the first pixel is always looked up; after that a run of one
  // colour, even across rows, costs a single scan.
  int lastColour = -1, lastIndex = 0;
  for (int32_t y = 0; y < info.biHeight; ++y) {
    const BYTE *from = trueRows + static_cast<size_t>(y) * trueStride;
    BYTE *to = out + static_cast<size_t>(y) * stride;
    // The 4-bit case below ORs two pixels into each byte, so the row must start at zero; this also
    // clears the padding.
    std::memset(to, 0, stride);
    for (int32_t x = 0; x < info.biWidth; ++x) {
      const BYTE *p = from + 3 * x;
      const int colour = p[0] | p[1] << 8 | p[2] << 16;
      if (colour != lastColour) {
        lastColour = colour;
        lastIndex = nearestEntryByScan(table, count, p[0], p[1], p[2]);
      }
      if (info.biBitCount == 8)
        to[x] = static_cast<BYTE>(lastIndex);
      else
        to[x >> 1] |= static_cast<BYTE>((x & 1) ? lastIndex : lastIndex << 4);
    }
  }
}

bool decodeRunLengths(HGLOBAL dib, BITMAPINFOHEADER *info) {
  BYTE *trueRows = decodeToTrueColour(dib, *info);
  if (!trueRows) return false;
  const uint32_t stride = rowStride(info->biWidth, info->biBitCount);
  const uint32_t imageSize = stride * static_cast<uint32_t>(info->biHeight);
  const uint32_t pixelsAt = info->biSize + dibColorTableSize(info);
  // Resizing comes after the decode, which still needs the run-length data, and before the lock,
  // since the block may move. On failure the old block stays valid.
  if (!GlobalReAlloc(dib, pixelsAt + imageSize, GMEM_MOVEABLE)) {
    std::free(trueRows);
    return false;
  }
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
  const auto *table = reinterpret_cast<const RGBQUAD *>(header + 1);
  indexRows(trueRows, *info, table, dibColorCount(header), dibPixels(header), stride);
  header->biCompression = BI_RGB;
  header->biSizeImage = imageSize;
  GlobalUnlock(dib);
  std::free(trueRows);
  info->biCompression = BI_RGB;
  info->biSizeImage = imageSize;
  return true;
}

}  // namespace

bool preparePlainRows(HGLOBAL dib, BITMAPINFOHEADER *info, uint32_t *rowLength) {
  if (!readDibInfo(dib, info) || !dibHeaderIsUsable(*info)) return false;
  const uint64_t pixelsAt = info->biSize + dibColorTableSize(info);
  // The sum is 64-bit, so a huge image size cannot wrap round and pass. For compressed data this
  // tests the encoded length, before anything is decoded.
  if (GlobalSize(dib) < pixelsAt + info->biSizeImage) return false;
  if (info->biCompression != BI_RGB && !decodeRunLengths(dib, info)) return false;
  *rowLength = info->biSizeImage / static_cast<uint32_t>(info->biHeight);
  // Rows may be longer than needed but not shorter: an image size of 110 over 10 rows gives 11,
  // refused if a row needs 12.
  if (*rowLength < rowStride(info->biWidth, info->biBitCount)) return false;
  return true;
}
