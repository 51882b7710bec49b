/*
 * Builds packed DIBs in movable global memory: a 40-byte header, the colour table if there is one,
 * then pixel rows stored bottom-up at the stride rowStride gives. Input rows come top first, so
 * both builders flip them while copying. The caller owns the returned block and frees it. The
 * other helpers supply a header, a colour table and repeatable indices for such pictures.
 */
#include "glimra/image/support/packed_dib.h"

#include <cstring>
#include <random>

#include "glimra/image/dib_model.h"

namespace imagetest {

HGLOBAL makePackedDib(int width, int height, int bits, const std::vector<RGBQUAD> &colours,
                      const std::vector<uint8_t> &indices, bool colourCountInHeader) {
  const uint32_t stride = rowStride(width, bits);
  const size_t table = 4 * colours.size();
  // GHND zeroes the block. The 4-bit and 1-bit packing needs that because it ORs pixels into their
  // bytes, and row padding stays zero too.
  HGLOBAL block = GlobalAlloc(GHND, static_cast<DWORD>(40 + table + stride * height));
  auto *bytes = static_cast<uint8_t *>(GlobalLock(block));
  BITMAPINFOHEADER header = {};
  header.biSize = 40;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bits);
  header.biSizeImage = stride * height;
  header.biClrUsed = colourCountInHeader ? static_cast<DWORD>(colours.size()) : 0;
  std::memcpy(bytes, &header, sizeof header);
  if (!colours.empty()) std::memcpy(bytes + 40, colours.data(), table);
  uint8_t *pixels = bytes + 40 + table;
  for (int y = 0; y < height; ++y) {
    uint8_t *row = pixels + static_cast<size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      const uint8_t v = indices[static_cast<size_t>(y) * width + x];
      if (bits == 8) {
        row[x] = v;
      } else if (bits == 4) {
        // The even pixel takes the high nibble: indices 3 and 10 make 0x3A. An odd pixel's index
        // above 15 would spill into its neighbour.
        row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? v << 4 : v);
      } else {
        // The leftmost pixel is bit 7, so x = 10 lands in byte 1 at bit 5.
        row[x / 8] |= static_cast<uint8_t>(v << (7 - x % 8));
      }
    }
  }
  GlobalUnlock(block);
  return block;
}

BITMAPINFOHEADER infoHeader(int bits, DWORD coloursUsed) {
  BITMAPINFOHEADER header = {};
  header.biSize = 40;
  header.biWidth = 10;
  header.biHeight = 3;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bits);
  header.biClrUsed = coloursUsed;
  return header;
}

HGLOBAL makeTrueColourDib(int width, int height, const std::vector<uint8_t> &bgr) {
  const uint32_t stride = rowStride(width, 24);
  HGLOBAL block = GlobalAlloc(GHND, 40 + stride * height);
  auto *bytes = static_cast<uint8_t *>(GlobalLock(block));
  BITMAPINFOHEADER header = {};
  header.biSize = 40;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biSizeImage = stride * height;
  std::memcpy(bytes, &header, sizeof header);
  for (int y = 0; y < height; ++y) {
    std::memcpy(bytes + 40 + static_cast<size_t>(height - 1 - y) * stride,
                bgr.data() + static_cast<size_t>(y) * width * 3, static_cast<size_t>(width) * 3);
  }
  GlobalUnlock(block);
  return block;
}

std::vector<RGBQUAD> distinctColours(int count) {
  std::vector<RGBQUAD> colours;
  for (int i = 0; i < count; ++i) {
    // Red is i itself, which keeps entries different up to a count of 256. Entry 10 has blue 114,
    // green 245 and red 10.
    colours.push_back({static_cast<BYTE>(i * 37 % 256), static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0});
  }
  return colours;
}

std::vector<uint8_t> noise(int width, int height, int colours, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
  for (uint8_t &p : pixels) p = static_cast<uint8_t>(random() % colours);
  return pixels;
}

}  // namespace imagetest
