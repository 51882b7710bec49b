/*
 * Reads a bitmap header into a DibLayout, then its colour table into a lookup vector. The size
 * field at the start of the header tells the short and long kinds apart and also says where the
 * table begins. readDibLayout must have answered true before dibColours is called, since the
 * latter shifts by bitCount and reads from table without checking either again.
 */
#include "glimra/platform/core/dib_format.h"

#include <cstring>

#include "glimra/platform/core/bitmap.h"
#include "glimra/platform/core/device_context_state.h"
#include "glimra/platform/core/memory_block.h"

namespace glimra::platform {

// Rounds up to whole 32-bit units: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 units,
// 32 bytes. Working in size_t keeps wide rows from overflowing int.
size_t dibStride(int w, int bits) { return (static_cast<size_t>(w) * static_cast<size_t>(bits) + 31) / 32 * 4; }

size_t dibTableEntries(int bitCount, DWORD coloursUsed) {
  if (coloursUsed) return coloursUsed;
  return bitCount <= 8 ? size_t{1} << bitCount : 0;
}

static bool validBitCount(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool readDibLayout(const BITMAPINFO *info, DibLayout &layout) {
  if (!info) return false;
  DWORD size;
  // Copied out, not read through the pointer, because info may be unaligned or point to the
  // shorter header.
  std::memcpy(&size, info, sizeof size);
  const BYTE *start = reinterpret_cast<const BYTE *>(info);
  if (size == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER core;
    std::memcpy(&core, info, sizeof core);
    layout.width = core.bcWidth;
    layout.height = core.bcHeight;
    layout.bitCount = core.bcBitCount;
    layout.compression = BI_RGB;
    layout.sizeImage = 0;
    layout.coreTable = true;
    layout.tableEntries = core.bcBitCount <= 8 ? size_t{1} << core.bcBitCount : 0;
  } else if (size >= sizeof(BITMAPINFOHEADER)) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, info, sizeof h);
    layout.width = h.biWidth;
    layout.height = h.biHeight;
    layout.bitCount = h.biBitCount;
    layout.compression = h.biCompression;
    layout.sizeImage = h.biSizeImage;
    layout.coreTable = false;
    layout.tableEntries = dibTableEntries(h.biBitCount, h.biClrUsed);
    // An index of 8 bits or fewer reaches at most 256 entries, so a larger biClrUsed is cut down.
    if (h.biBitCount <= 8 && layout.tableEntries > 256) layout.tableEntries = 256;
  } else {
    return false;
  }
  if (layout.width <= 0 || layout.height <= 0 || !validBitCount(layout.bitCount)) return false;
  // Multiplied in 64 bits, as the product of two large sides would overflow int and could slip
  // under the limit.
  if (static_cast<int64_t>(layout.width) * layout.height > kMaxBitmapPixels) return false;
  if (layout.compression == BI_RLE8 && layout.bitCount != 8) return false;
  if (layout.compression == BI_RLE4 && layout.bitCount != 4) return false;
  // The three accepted kinds are numbered 0 to 2, so this turns away all others, bit fields
  // included.
  if (layout.compression > BI_RLE4) return false;
  layout.stride = dibStride(layout.width, layout.bitCount);
  // Uses the size the header states, so the table is also found after a longer header.
  layout.table = start + size;
  return true;
}

std::vector<uint32_t> dibColours(HDC dc, const DibLayout &layout, UINT colorUse) {
  if (layout.bitCount > 8) return {};
  // One entry for every possible pixel value, black to begin with, so a short table still leaves
  // each value a colour.
  std::vector<uint32_t> colours(size_t{1} << layout.bitCount, kBlack);
  size_t entrySize = colorUse == DIB_PAL_COLORS ? 2 : layout.coreTable ? 3 : 4;
  size_t wanted = layout.tableEntries < colours.size() ? layout.tableEntries : colours.size();
  // Cut to whole entries inside the memory block: 102 bytes at 4 each give 25.
  size_t entries = boundedLength(layout.table, wanted * entrySize) / entrySize;
  const PaletteObject *palette = isLiveDC(dc) && dc->palette ? dc->palette : defaultPalette();
  for (size_t i = 0; i < entries; ++i) {
    const BYTE *e = layout.table + i * entrySize;
    if (colorUse == DIB_PAL_COLORS) {
      WORD index;
      std::memcpy(&index, e, sizeof index);
      // An index past the palette's end leaves the entry black.
      if (index < palette->entries.size()) {
        const PALETTEENTRY &p = palette->entries[index];
        colours[i] = (static_cast<uint32_t>(p.peRed) << 16) | (p.peGreen << 8) | p.peBlue;
      }
    } else {
      colours[i] = (static_cast<uint32_t>(e[2]) << 16) | (e[1] << 8) | e[0];
    }
  }
  return colours;
}

}  // namespace glimra::platform
