/*
 * Builds packed DIBs (header, colour table, then bottom-up rows in one global memory block) from a
 * canvas of 32-bit pixels or from an indexed picture. The functions that return a handle allocate
 * a zeroed block, fill it while it is locked and pass it to the caller to free. Pictures are
 * walked from the top row down, so row numbers are turned over with height - 1 - y on the way into
 * or out of a DIB.
 */
#include "glimra/ops/composed_picture.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "glimra/image/dib_model.h"
#include "glimra/ops/packed_pixels.h"

namespace {

// As many entries as a one-byte index can tell apart.
constexpr int kMostColours = 256;

// A new zero-filled plain PackedDib with a table of colours entries
// (unlocked); null without memory.
HGLOBAL makePlainDib(int width, int height, int bitCount, int colours) {
  const uint32_t stride = rowStride(width, bitCount);
  const DWORD table = 4 * static_cast<DWORD>(colours);
  // GHND zeroes the block, so header fields not set below, row padding and pixels nobody writes
  // read as 0; withOpacity depends on that for its transparent pixels. A 10 x 3 picture of 24 bits
  // takes 40 + 0 + 32 * 3 = 136 bytes.
  HGLOBAL dib =
      GlobalAlloc(GHND, static_cast<DWORD>(sizeof(BITMAPINFOHEADER)) + table + stride * static_cast<DWORD>(height));
  if (!dib) return nullptr;
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = static_cast<WORD>(bitCount);
  header->biSizeImage = stride * static_cast<DWORD>(height);
  header->biClrUsed = static_cast<DWORD>(colours);
  GlobalUnlock(dib);
  return dib;
}

HGLOBAL makeTrueColourDib(int width, int height) { return makePlainDib(width, height, 24, 0); }

void putRgb(BYTE *at, uint32_t rgb) {
  // The lowest byte is blue and goes first, as DIBs store it: 0x112233 becomes 33 22 11.
  at[0] = static_cast<BYTE>(rgb);
  at[1] = static_cast<BYTE>(rgb >> 8);
  at[2] = static_cast<BYTE>(rgb >> 16);
}

// Row y (from the top) of a bottom-up 24-bit block.
BYTE *trueColourRow(BITMAPINFOHEADER *header, int y) {
  // In a picture 3 rows high, row 0 is the last one in memory, at 2 strides from the start of the
  // pixels.
  return dibPixels(header) + static_cast<size_t>(header->biHeight - 1 - y) * rowStride(header->biWidth, 24);
}

// The header of a plain 1, 4 or 8-bit dib with a 40-byte header; false for
// other blocks.
bool readPlainIndexed(HGLOBAL dib, BITMAPINFOHEADER *info) {
  // The callers look for the colour table right behind a 40-byte header (source + 1), so blocks
  // with a longer header are turned down here. info is filled first, and the other tests read it.
  return readDibInfo(dib, info) && info->biCompression == BI_RGB && info->biSize == sizeof(BITMAPINFOHEADER) &&
         (info->biBitCount == 1 || info->biBitCount == 4 || info->biBitCount == 8) && dibHeaderIsUsable(*info);
}

}  // namespace

HGLOBAL flattenCanvas(const GifComposition &c, const Backdrop &backdrop) {
  HGLOBAL dib = makeTrueColourDib(c.width, c.height);
  if (dib) flattenCanvasArea(dib, c, {0, 0, c.width, c.height}, backdrop);
  return dib;
}

void flattenCanvasArea(HGLOBAL dib, const GifComposition &c, const GifArea &area, const Backdrop &backdrop) {
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
  if (!header) return;
  // The area is clipped to the canvas on all four sides; one that lies wholly outside leaves the
  // loops nothing to do.
  const int right = std::min(area.right, c.width);
  const int bottom = std::min(area.bottom, c.height);
  const int left = std::max(area.left, 0);
  for (int y = std::max(area.top, 0); y < bottom; ++y) {
    const uint32_t *from = c.canvas + static_cast<size_t>(y) * c.width;
    BYTE *to = trueColourRow(header, y);
    // Four bytes a pixel, the fourth overwritten by the next one; the last
    // pixel of the area gets three.
    int x = left;
    for (; x < right - 1; ++x) {
      const uint32_t pixel = from[x];
      // A top byte of 0 marks a transparent pixel. The backdrop is asked with canvas coordinates,
      // not area ones, so a checkerboard redrawn in part still meets the squares around it.
      const uint32_t rgb = (pixel >> 24) != 0 ? pixel : backdropAt(backdrop, x, y);
      std::memcpy(to + 3 * x, &rgb, sizeof rgb);
    }
    // A fourth byte here would change the pixel to the right of the area, or, in row 0 of a canvas
    // whose rows have no padding, land behind the end of the pixels.
    if (x < right) putRgb(to + 3 * x, (from[x] >> 24) != 0 ? from[x] : backdropAt(backdrop, x, y));
  }
  GlobalUnlock(dib);
}

HGLOBAL indexCanvas(const GifComposition &c, int *transparentIndex) {
  std::unordered_map<uint32_t, int> indexOf;
  std::vector<RGBQUAD> table;
  const size_t pixels = static_cast<size_t>(c.width) * c.height;
  std::vector<BYTE> indices(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    const uint32_t pixel = c.canvas[i];
    // A new pixel value gets the next free index, while a known one keeps its own: values A, B, A
    // give indices 0, 1, 0 and two table entries. The whole 32-bit value is the key, so a
    // transparent pixel never shares the entry of an opaque one with the same colour bytes.
    auto [it, added] = indexOf.emplace(pixel, static_cast<int>(table.size()));
    if (added) {
      // Tested before the entry is added, so 256 different values still fit and the 257th gives
      // up. Nothing is allocated globally yet, and *transparentIndex is left as it was.
      if (table.size() == kMostColours) return nullptr;
      table.push_back({static_cast<BYTE>(pixel), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel >> 16), 0});
    }
    indices[i] = static_cast<BYTE>(it->second);
  }
  const auto clear = indexOf.find(kGifTransparentPixel);
  *transparentIndex = clear == indexOf.end() ? -1 : clear->second;
  // Eight bits whatever the count, so that the table's order is the indices'.
  const uint32_t stride = rowStride(c.width, 8);
  // The block can only be made now, as its size depends on the number of colours found.
  HGLOBAL dib = makePlainDib(c.width, c.height, 8, static_cast<int>(table.size()));
  if (!dib) return nullptr;
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
  // The table starts directly behind the header, and biClrUsed, set by makePlainDib, tells how
  // many entries lie before the pixels.
  std::copy(table.begin(), table.end(), reinterpret_cast<RGBQUAD *>(header + 1));
  BYTE *rows = dibPixels(header);
  for (int y = 0; y < c.height; ++y) {
    std::copy_n(indices.begin() + static_cast<ptrdiff_t>(y) * c.width, c.width,
                rows + static_cast<size_t>(c.height - 1 - y) * stride);
  }
  GlobalUnlock(dib);
  return dib;
}

HGLOBAL flattenTransparentColour(HGLOBAL dib, int transparentIndex, const Backdrop &backdrop) {
  BITMAPINFOHEADER info;
  if (!readPlainIndexed(dib, &info)) return nullptr;
  HGLOBAL flat = makeTrueColourDib(info.biWidth, info.biHeight);
  if (!flat) return nullptr;
  const auto *source = static_cast<const BITMAPINFOHEADER *>(GlobalLock(dib));
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(flat));
  const auto *table = reinterpret_cast<const RGBQUAD *>(source + 1);
  const int colours = dibColorCount(source);
  const uint32_t stride = rowStride(info.biWidth, info.biBitCount);
  for (int y = 0; y < info.biHeight; ++y) {
    const BYTE *from = dibPixels(source) + static_cast<size_t>(info.biHeight - 1 - y) * stride;
    BYTE *to = trueColourRow(header, y);
    for (int x = 0; x < info.biWidth; ++x) {
      const int index = readPackedPixel(from, x, info.biBitCount);
      uint32_t rgb = 0;
      // Tested before the table's size, so a transparent index beyond the table still shows the
      // backdrop. An index of -1 matches no pixel and the whole picture stays opaque; other
      // indices without a table entry come out black.
      if (index == transparentIndex) {
        rgb = backdropAt(backdrop, x, y);
      } else if (index < colours) {
        rgb = (uint32_t{table[index].rgbRed} << 16) | (uint32_t{table[index].rgbGreen} << 8) | table[index].rgbBlue;
      }
      putRgb(to + 3 * x, rgb);
    }
  }
  GlobalUnlock(flat);
  GlobalUnlock(dib);
  return flat;
}

HGLOBAL withOpacity(HGLOBAL dib, int transparentIndex, const RECT &area) {
  BITMAPINFOHEADER info;
  if (!readPlainIndexed(dib, &info)) return nullptr;
  const int left = std::max<int>(area.left, 0), top = std::max<int>(area.top, 0);
  const int right = std::min<int>(area.right, info.biWidth), bottom = std::min<int>(area.bottom, info.biHeight);
  // Tested after clipping, so an area entirely beside the picture counts as empty too. An area
  // from -5 to 20 across a picture 16 wide becomes 0 to 16.
  if (left >= right || top >= bottom) return nullptr;
  const int width = right - left, height = bottom - top;
  HGLOBAL out = makePlainDib(width, height, 32, 0);
  if (!out) return nullptr;
  const auto *source = static_cast<const BITMAPINFOHEADER *>(GlobalLock(dib));
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(out));
  const auto *table = reinterpret_cast<const RGBQUAD *>(source + 1);
  const int colours = dibColorCount(source);
  const uint32_t stride = rowStride(info.biWidth, info.biBitCount);
  for (int y = top; y < bottom; ++y) {
    const BYTE *from = dibPixels(source) + static_cast<size_t>(info.biHeight - 1 - y) * stride;
    // Rows of 32-bit pixels are multiples of four bytes already and need no padding. Numbers are
    // relative to the area: with top 2 and bottom 5, picture row 2 goes to row 2 of the block, the
    // last in memory.
    BYTE *to = dibPixels(header) + static_cast<size_t>(bottom - 1 - y) * 4 * static_cast<size_t>(width);
    for (int x = left; x < right; ++x, to += 4) {
      const int index = readPackedPixel(from, x, info.biBitCount);
      // The loop header still moves to on by four bytes, so skipped pixels keep their place.
      if (index == transparentIndex) continue;  // zero: transparent
      if (index < colours) {
        to[0] = table[index].rgbBlue;
        to[1] = table[index].rgbGreen;
        to[2] = table[index].rgbRed;
      }
      // Set for indices beyond the table as well, which makes them opaque black.
      to[3] = 255;
    }
  }
  GlobalUnlock(out);
  GlobalUnlock(dib);
  return out;
}
