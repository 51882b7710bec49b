/*
 * Works out where the parts of a device-independent bitmap lie and checks or builds its headers.
 * Colour count, table size and pixel address build on one another, so a change to the count moves
 * the pixels for callers too. Both core and 40-byte headers are understood by the colour
 * functions, while the usability check accepts the 40-byte kind alone.
 */
#include "glimra/image/dib_model.h"

#include <cstring>

uint32_t rowStride(int32_t width, int bitCount) {
  const uint32_t bits = static_cast<uint32_t>(width) * static_cast<uint32_t>(bitCount);
  // Rounds up to whole 32-bit units: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8 units,
  // 32 bytes.
  return ((bits + 31) / 32) * 4;
}

static uint16_t entriesForBitCount(unsigned bitCount) {
  switch (bitCount) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

uint16_t dibColorCount(const BITMAPINFOHEADER *header) {
  // A core header has narrower size fields, so its bit count lies at another offset and must be
  // read through its own type.
  if (header->biSize == sizeof(BITMAPCOREHEADER)) {
    const auto *core = reinterpret_cast<const BITMAPCOREHEADER *>(header);
    return entriesForBitCount(core->bcBitCount);
  }
  // A stated count wins over the bit count, also above 8 bits, where a table may still precede the
  // pixels.
  if (header->biClrUsed != 0) return static_cast<uint16_t>(header->biClrUsed);
  return entriesForBitCount(header->biBitCount);
}

uint32_t dibColorTableSize(const BITMAPINFOHEADER *header) {
  const uint32_t entry = header->biSize == sizeof(BITMAPCOREHEADER) ? 3 : 4;
  return dibColorCount(header) * entry;
}

uint8_t *dibPixels(BITMAPINFOHEADER *header) {
  return reinterpret_cast<uint8_t *>(header) + header->biSize + dibColorTableSize(header);
}

const uint8_t *dibPixels(const BITMAPINFOHEADER *header) {
  return reinterpret_cast<const uint8_t *>(header) + header->biSize + dibColorTableSize(header);
}

bool readDibInfo(HGLOBAL block, BITMAPINFOHEADER *out) {
  if (!block) return false;
  const void *bytes = GlobalLock(block);
  if (!bytes) return false;
  std::memcpy(out, bytes, sizeof(BITMAPINFOHEADER));
  GlobalUnlock(block);
  // The defaults are skipped for a core header, whose bytes do not line up with the fields used
  // here.
  if (out->biSize != sizeof(BITMAPCOREHEADER)) {
    if (out->biSizeImage == 0) out->biSizeImage = rowStride(out->biWidth, out->biBitCount) * out->biHeight;
    if (out->biClrUsed == 0) out->biClrUsed = dibColorCount(out);
  }
  return true;
}

static bool compressionFits(const BITMAPINFOHEADER &header) {
  switch (header.biCompression) {
    case BI_RGB:
      return true;
    case BI_RLE8:
      return header.biBitCount == 8;
    case BI_RLE4:
      return header.biBitCount == 4;
    default:
      return false;
  }
}

bool dibHeaderIsUsable(const BITMAPINFOHEADER &header) {
  if (header.biSize != sizeof(BITMAPINFOHEADER)) return false;
  if (header.biWidth < 1 || header.biWidth > kMaxDibDimension) return false;
  if (header.biHeight < 1 || header.biHeight > kMaxDibDimension) return false;
  if (header.biPlanes != 1) return false;
  const unsigned bits = header.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (!compressionFits(header)) return false;
  // 4 bits allow 1 << 4 = 16 colours; above 8 bits a table is optional and may hold up to 256.
  const uint32_t maxColours = bits > 8 ? 256 : (1u << bits);
  if (header.biClrUsed > maxColours) return false;
  // The side limits checked above keep the stride within 32 bits, but the product needs 64: 65535
  // pixels at 32 bits make 262140 bytes a row, and 65535 such rows pass 4 GiB.
  const uint64_t plain = static_cast<uint64_t>(rowStride(header.biWidth, bits)) * header.biHeight;
  if (plain > kMaxDibImageBytes || header.biSizeImage > kMaxDibImageBytes) return false;
  return true;
}

HGLOBAL makeHeaderBlock(int32_t width, int32_t height, const RGBQUAD *colours, int colourCount) {
  // The smallest depth that holds the colours: 2 give 1 bit, 16 give 4 bits, 17 give 8 bits.
  const WORD bitCount = colourCount > 16 ? 8 : colourCount > 2 ? 4 : 1;
  // Zero-filled memory leaves the compression at BI_RGB and the image size at 0, which readers
  // here take as not stated.
  HGLOBAL block = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + 4 * static_cast<DWORD>(colourCount));
  if (!block) return nullptr;
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(block));
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = bitCount;
  header->biClrUsed = static_cast<DWORD>(colourCount);
  header->biClrImportant = static_cast<DWORD>(colourCount);
  if (colourCount > 0) std::memcpy(header + 1, colours, 4 * static_cast<size_t>(colourCount));
  GlobalUnlock(block);
  return block;
}

bool dibBitCountIsKnown(int bitCount) { return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24; }

void widenColourTable(uint8_t *table, int count, ColourTriple order) {
  const int red = order == ColourTriple::kRedFirst ? 0 : 2;
  // Runs from the last entry down because the entries grow: entry i is written from byte 4 * i on,
  // past the unread triples, which end before byte 3 * i.
  for (int i = count - 1; i >= 0; --i) {
    // All three bytes are taken before the first write, since an entry can overlap its own triple:
    // entry 1 is read from bytes 3 to 5 and written to 4 to 7.
    const uint8_t r = table[3 * i + red];
    const uint8_t green = table[3 * i + 1];
    const uint8_t blue = table[3 * i + 2 - red];
    table[4 * i] = blue;
    table[4 * i + 1] = green;
    table[4 * i + 2] = r;
    table[4 * i + 3] = 0;
  }
}
