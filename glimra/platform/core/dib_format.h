// Reading the header and colour table of a device-independent bitmap, with
// every size checked before use.
#ifndef GLIMRA_PLATFORM_CORE_DIB_FORMAT_H
#define GLIMRA_PLATFORM_CORE_DIB_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "glimra/platform/core/gdi.h"

namespace glimra::platform {

struct DibLayout {
  int width = 0;
  int height = 0;
  int bitCount = 0;
  DWORD compression = BI_RGB;
  DWORD sizeImage = 0;
  size_t stride = 0;
  // Where the colour table starts and how its entries are laid out.
  const BYTE *table = nullptr;
  size_t tableEntries = 0;
  bool coreTable = false;
};

// Bytes of one row of w pixels at bits per pixel, padded to 32 bits.
size_t dibStride(int w, int bits);
// Entries of the colour table the header describes (0 for 16 bits and more
// unless colours used says otherwise).
size_t dibTableEntries(int bitCount, DWORD coloursUsed);

// Fills layout from the 40-byte (or longer) or 12-byte header at info; false
// for a null info, a header size that is neither, sides that are not
// positive (top-down images included), more pixels than a bitmap may have,
// an unknown bit count or a compression that does not suit the bit count.
bool readDibLayout(const BITMAPINFO *info, DibLayout &layout);

// The colour of every possible pixel value (2^bitCount of them for indexed
// images, none otherwise): the table's colours, or with DIB_PAL_COLORS its
// 16-bit indices looked up in dc's palette. Values without an entry are black.
std::vector<uint32_t> dibColours(HDC dc, const DibLayout &layout, UINT colorUse);

}  // namespace glimra::platform

#endif
