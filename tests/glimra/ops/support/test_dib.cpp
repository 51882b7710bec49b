/*
 * Builds small uncompressed bitmaps in global memory and takes them apart again for comparison.
 * Callers give and get pixels with the top row first, while the rows in memory run from the bottom
 * up, so writing and reading both turn the row order round. The readers take sizes from the header
 * that testDibHeader returns and copy the data out before unlocking, so their results stay valid
 * once the block is freed. The caller frees the block.
 */
#include "test_dib.h"

#include "glimra/image/dib_model.h"
#include "glimra/ops/packed_pixels.h"

#include <cstring>

HGLOBAL makeTestDib(int32_t width, int32_t height, int bitCount, const std::vector<RGBQUAD> &colours,
                    const std::vector<uint32_t> &pixels) {
  const uint32_t stride = rowStride(width, bitCount);
  const uint32_t tableSize = 4 * static_cast<uint32_t>(colours.size());
  // GHND zero-fills the block. Row padding is never written afterwards and orPackedPixel only sets
  // bits, so both depend on this.
  HGLOBAL dib = GlobalAlloc(GHND, static_cast<DWORD>(sizeof(BITMAPINFOHEADER)) + tableSize + stride * height);
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
  *header = {sizeof(BITMAPINFOHEADER),
             width,
             height,
             1,
             static_cast<WORD>(bitCount),
             BI_RGB,
             stride * static_cast<uint32_t>(height),
             0,
             0,
             static_cast<DWORD>(colours.size()),
             static_cast<DWORD>(colours.size())};
  // A 24-bit image has no colours, and data() of an empty vector may be null, which memcpy must
  // not be given.
  if (tableSize) std::memcpy(header + 1, colours.data(), tableSize);
  BYTE *rows = dibPixels(header);
  for (int32_t y = 0; y < height; ++y) {
    // For a height of 2, the top row y = 0 goes to memory row 1 and y = 1 to memory row 0.
    BYTE *row = rows + static_cast<size_t>(height - 1 - y) * stride;
    for (int32_t x = 0; x < width; ++x) {
      // at() throws when a test passes fewer pixels than width times height.
      const uint32_t v = pixels.at(static_cast<size_t>(y) * width + x);
      if (bitCount == 24) {
        row[3 * x] = static_cast<BYTE>(v);
        row[3 * x + 1] = static_cast<BYTE>(v >> 8);
        row[3 * x + 2] = static_cast<BYTE>(v >> 16);
      } else {
        orPackedPixel(row, x, bitCount, static_cast<BYTE>(v));
      }
    }
  }
  GlobalUnlock(dib);
  return dib;
}

BITMAPINFOHEADER testDibHeader(HGLOBAL dib) {
  BITMAPINFOHEADER info{};
  readDibInfo(dib, &info);
  return info;
}

std::vector<uint32_t> testDibPixels(HGLOBAL dib) {
  const BITMAPINFOHEADER info = testDibHeader(dib);
  // This is the stride of plain rows, so run-length data has to be decoded before it is read here.
  const uint32_t stride = rowStride(info.biWidth, info.biBitCount);
  const auto *header = static_cast<const BITMAPINFOHEADER *>(GlobalLock(dib));
  const BYTE *rows = dibPixels(header);
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < info.biHeight; ++y) {
    const BYTE *row = rows + static_cast<size_t>(info.biHeight - 1 - y) * stride;
    for (int32_t x = 0; x < info.biWidth; ++x) {
      if (info.biBitCount == 24)
        pixels.push_back(rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
      else
        pixels.push_back(readPackedPixel(row, x, info.biBitCount));
    }
  }
  GlobalUnlock(dib);
  return pixels;
}

std::vector<BYTE> testDibBytes(HGLOBAL dib) {
  const BITMAPINFOHEADER info = testDibHeader(dib);
  const auto *header = static_cast<const BITMAPINFOHEADER *>(GlobalLock(dib));
  const BYTE *rows = dibPixels(header);
  // The bytes come in memory order, bottom row first, with the padding of each row included.
  std::vector<BYTE> bytes(rows, rows + info.biSizeImage);
  GlobalUnlock(dib);
  return bytes;
}

std::vector<RGBQUAD> testDibColours(HGLOBAL dib) {
  const BITMAPINFOHEADER info = testDibHeader(dib);
  const auto *header = static_cast<const BITMAPINFOHEADER *>(GlobalLock(dib));
  const auto *table = reinterpret_cast<const RGBQUAD *>(header + 1);
  std::vector<RGBQUAD> colours(table, table + dibColorCount(&info));
  GlobalUnlock(dib);
  return colours;
}

std::vector<RGBQUAD> greyColours(int count) {
  std::vector<RGBQUAD> colours;
  for (int i = 0; i < count; ++i) {
    // The ramp ends at 255: 16 entries go up in steps of 17, and 2 give black and white. A single
    // entry is black and avoids dividing by zero.
    const BYTE v = static_cast<BYTE>(count > 1 ? i * 255 / (count - 1) : 0);
    colours.push_back({v, v, v, 0});
  }
  return colours;
}
