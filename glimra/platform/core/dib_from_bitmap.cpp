#include <cstring>
#include <new>
#include <vector>

#include "glimra/platform/core/device_context_state.h"
#include "glimra/platform/core/dib_format.h"
#include "glimra/platform/core/memory_block.h"
#include "glimra/platform/core/palette_match.h"
#include "glimra/platform/core/rle.h"

using namespace glimra::platform;

namespace {

uint32_t entryColour(const PALETTEENTRY &e) {
  return (static_cast<uint32_t>(e.peRed) << 16) | (e.peGreen << 8) | e.peBlue;
}

// The standard colours of a 16-colour display.
std::vector<uint32_t> sixteenColours() {
  return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
          0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
}

// 216 colours of six levels per channel, then 40 greys.
std::vector<uint32_t> uniformColours() {
  std::vector<uint32_t> colours;
  for (uint32_t r = 0; r < 6; ++r)
    for (uint32_t g = 0; g < 6; ++g)
      for (uint32_t b = 0; b < 6; ++b) colours.push_back((r * 51) << 16 | (g * 51) << 8 | b * 51);
  for (uint32_t i = 0; i < 40; ++i) {
    uint32_t v = (i * 255 + 19) / 39;
    colours.push_back(v << 16 | v << 8 | v);
  }
  return colours;
}

// The colour table for a conversion to bits per pixel: the colours of the
// palette selected into dc when it is an image's own (not the default one)
// and fits, else a fixed table that spreads over all colours.
// With DIB_PAL_COLORS the table is always the selected palette's start.
std::vector<uint32_t> conversionTable(HDC dc, int bits, UINT colorUse) {
  size_t capacity = size_t{1} << bits;
  const PaletteObject *palette = isLiveDC(dc) ? dc->palette : defaultPalette();
  std::vector<uint32_t> table;
  bool own = palette != defaultPalette() && palette->entries.size() <= capacity;
  if (colorUse == DIB_PAL_COLORS || own) {
    for (const PALETTEENTRY &e : palette->entries) {
      if (table.size() == capacity) break;
      table.push_back(entryColour(e));
    }
  } else if (bits == 1) {
    table = {kBlack, kWhite};
  } else if (bits == 4) {
    table = sixteenColours();
  } else {
    table = uniformColours();
  }
  table.resize(capacity, kBlack);
  return table;
}

// Writes the table after the header: RGB quads, or with DIB_PAL_COLORS the
// indices 0, 1, 2, ... of the selected palette. False when the space for it
// runs past the block holding info.
bool writeTable(BITMAPINFO *info, const std::vector<uint32_t> &table, size_t entries, UINT colorUse) {
  BYTE *at = reinterpret_cast<BYTE *>(info) + info->bmiHeader.biSize;
  size_t entrySize = colorUse == DIB_PAL_COLORS ? 2 : 4;
  if (boundedLength(at, entries * entrySize) < entries * entrySize) return false;
  for (size_t i = 0; i < entries; ++i) {
    if (colorUse == DIB_PAL_COLORS) {
      WORD index = static_cast<WORD>(i);
      std::memcpy(at + 2 * i, &index, 2);
    } else {
      uint32_t c = table[i];
      BYTE quad[4] = {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0};
      std::memcpy(at + 4 * i, quad, 4);
    }
  }
  return true;
}

// Pixel values of scans [first, first + count) of the bitmap, bottom first.
std::vector<uint8_t> indexScans(const Surface &s, int first, int count, const std::vector<uint32_t> &table) {
  ColourMatcher matcher;
  matcher.setTable(table);
  std::vector<uint8_t> values(static_cast<size_t>(count) * s.width);
  for (int scan = 0; scan < count; ++scan) {
    int row = s.height - 1 - (first + scan);
    uint8_t *out = values.data() + static_cast<size_t>(scan) * s.width;
    for (int x = 0; x < s.width; ++x) out[x] = static_cast<uint8_t>(matcher.nearest(s.at(x, row)));
  }
  return values;
}

void packScans(const std::vector<uint8_t> &values, int width, int count, int bits, size_t stride, BYTE *out) {
  std::memset(out, 0, stride * static_cast<size_t>(count));
  for (int scan = 0; scan < count; ++scan) {
    const uint8_t *in = values.data() + static_cast<size_t>(scan) * width;
    BYTE *row = out + static_cast<size_t>(scan) * stride;
    for (int x = 0; x < width; ++x) {
      if (bits == 8)
        row[x] = in[x];
      else if (bits == 4)
        row[x >> 1] |= static_cast<BYTE>((x & 1) ? in[x] : in[x] << 4);
      else
        row[x >> 3] |= static_cast<BYTE>(in[x] << (7 - (x & 7)));
    }
  }
}

void writeTrueColour(const Surface &s, int first, int count, size_t stride, BYTE *out) {
  for (int scan = 0; scan < count; ++scan) {
    int row = s.height - 1 - (first + scan);
    BYTE *p = out + static_cast<size_t>(scan) * stride;
    std::memset(p, 0, stride);
    for (int x = 0; x < s.width; ++x, p += 3) {
      uint32_t c = s.at(x, row);
      p[0] = static_cast<BYTE>(c);
      p[1] = static_cast<BYTE>(c >> 8);
      p[2] = static_cast<BYTE>(c >> 16);
    }
  }
}

bool supported(int bits, DWORD compression) {
  if (compression == BI_RGB) return bits == 1 || bits == 4 || bits == 8 || bits == 24;
  return (compression == BI_RLE8 && bits == 8) || (compression == BI_RLE4 && bits == 4);
}

// Fills in the header's size fields from the bitmap (a bit count of 0 asks
// for the bitmap's own); false for a format the conversion does not make.
bool describeBitmap(BITMAPINFOHEADER &h, const BitmapObject &source) {
  if (h.biBitCount == 0) h.biBitCount = source.monochrome ? 1 : 24;
  if (!supported(h.biBitCount, h.biCompression)) return false;
  h.biWidth = source.surface.width;
  h.biHeight = source.surface.height;
  h.biPlanes = 1;
  return true;
}

// The conversion's colour table (none at 24 bits), cut to biClrUsed when
// that is smaller and written after the header; false when it does not fit.
bool prepareTable(HDC dc, BITMAPINFO *info, UINT colorUse, std::vector<uint32_t> &table) {
  const BITMAPINFOHEADER &h = info->bmiHeader;
  if (h.biBitCount > 8) return true;
  table = conversionTable(dc, h.biBitCount, colorUse);
  size_t entries = h.biClrUsed && h.biClrUsed < table.size() ? h.biClrUsed : table.size();
  table.resize(entries);
  return writeTable(info, table, entries, colorUse);
}

// Run-length encoded scans [first, first + count) into bits; without bits
// only the size of the whole bitmap's encoding, in biSizeImage. Answers the
// scans given (the bitmap's height for a size), 0 when they do not fit.
int encodedScans(const Surface &s, BITMAPINFOHEADER &h, const std::vector<uint32_t> &table, int first, int count,
                 void *bits) {
  std::vector<uint8_t> values = indexScans(s, bits ? first : 0, bits ? count : s.height, table);
  std::vector<uint8_t> encoded = encodeRle(values.data(), h.biBitCount, s.width, bits ? count : s.height);
  if (!bits) {
    h.biSizeImage = static_cast<DWORD>(encoded.size());
    return s.height;
  }
  if (count <= 0) return 0;
  // The caller's biSizeImage, when set, says how much room bits has.
  size_t room = boundedLength(bits, h.biSizeImage ? h.biSizeImage : encoded.size());
  if (encoded.size() > room) return 0;
  std::memcpy(bits, encoded.data(), encoded.size());
  h.biSizeImage = static_cast<DWORD>(encoded.size());
  return count;
}

// Plain scans [first, first + count) into bits, as encodedScans does.
int plainScans(const Surface &s, BITMAPINFOHEADER &h, const std::vector<uint32_t> &table, int first, int count,
               void *bits) {
  const size_t stride = dibStride(s.width, h.biBitCount);
  if (!bits) {
    h.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(s.height));
    return s.height;
  }
  if (count <= 0) return 0;
  size_t needed = stride * static_cast<size_t>(count);
  if (boundedLength(bits, needed) < needed) return 0;
  auto *out = static_cast<BYTE *>(bits);
  if (h.biBitCount == 24)
    writeTrueColour(s, first, count, stride, out);
  else
    packScans(indexScans(s, first, count, table), s.width, count, h.biBitCount, stride, out);
  h.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(s.height));
  return count;
}

int convertBitmap(HDC dc, HBITMAP bitmap, UINT startScan, UINT lines, void *bits, BITMAPINFO *info, UINT colorUse) {
  BitmapObject *source = asBitmap(bitmap);
  if ((dc && !isLiveDC(dc)) || !source || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER &h = info->bmiHeader;
  const Surface &s = source->surface;
  if (!describeBitmap(h, *source)) return 0;
  if (startScan >= static_cast<UINT>(s.height)) return 0;
  int first = static_cast<int>(startScan);
  int count = lines > static_cast<UINT>(s.height - first) ? s.height - first : static_cast<int>(lines);
  std::vector<uint32_t> table;
  if (!prepareTable(dc, info, colorUse, table)) return 0;
  if (h.biCompression != BI_RGB) return encodedScans(s, h, table, first, count, bits);
  return plainScans(s, h, table, first, count, bits);
}

}  // namespace

int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT lines, void *bits, BITMAPINFO *info, UINT colorUse) {
  try {
    return convertBitmap(dc, bitmap, startScan, lines, bits, info, colorUse);
  } catch (const std::bad_alloc &) {
    return 0;
  }
}
