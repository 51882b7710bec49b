#include "glimra/app/image_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "glimra/app/gif_reader.h"
#include "glimra/app/huge_read.h"
#include "glimra/image/dib_model.h"
#include "glimra/platform/core/rle.h"

static uint32_t readLittle32(const uint8_t *bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The 40-byte header equivalent to a core header.
static BITMAPINFOHEADER widenCoreHeader(const BITMAPCOREHEADER &core, uint16_t colours) {
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = core.bcWidth;
  header.biHeight = core.bcHeight;
  header.biPlanes = core.bcPlanes;
  header.biBitCount = core.bcBitCount;
  header.biClrUsed = colours;
  header.biClrImportant = colours;
  return header;
}

// Fills in image size and colours used; uncompressed rows always take their
// computed size, so a damaged size field cannot leave rows outside the block.
static void completeHeader(BITMAPINFOHEADER &header) {
  const uint32_t plainSize = rowStride(header.biWidth, header.biBitCount) * static_cast<uint32_t>(header.biHeight);
  if (header.biCompression == BI_RGB || header.biSizeImage == 0) header.biSizeImage = plainSize;
  if (header.biClrUsed == 0) header.biClrUsed = dibColorCount(&header);
}

// Reads count colours after the header into the block's table: 3-byte
// entries widened to 4 after a core header. Missing entries stay black.
static void readColourTable(HFILE file, uint8_t *table, int count, bool core) {
  if (!core) {
    _lread(file, table, static_cast<UINT>(4 * count));
    return;
  }
  _lread(file, table, static_cast<UINT>(3 * count));
  widenColourTable(table, count, ColourTriple::kBlueFirst);
}

HGLOBAL readImageHeader(HFILE file, bool *isGif) {
  const LONG start = _llseek(file, 0, 1);
  if (start < 0) return nullptr;
  uint8_t fileHeader[14];
  if (_lread(file, fileHeader, sizeof fileHeader) != sizeof fileHeader) return nullptr;
  if (fileHeader[0] == 'G' && fileHeader[1] == 'I') {
    HGLOBAL gif = readGifHeader(file);
    if (gif) {
      if (isGif) *isGif = true;
      return gif;
    }
  } else if (isGif) {
    *isGif = false;
  }
  uint32_t dataOffset = 0;
  if (fileHeader[0] == 'B' && fileHeader[1] == 'M') {
    dataOffset = readLittle32(fileHeader + 10);
  } else if (_llseek(file, start, 0) != start) {
    return nullptr;
  }
  uint8_t raw[sizeof(BITMAPINFOHEADER)];
  if (_lread(file, raw, sizeof raw) != sizeof raw) return nullptr;
  BITMAPINFOHEADER header;
  std::memcpy(&header, raw, sizeof header);
  const uint16_t colours = dibColorCount(&header);
  const bool core = header.biSize == sizeof(BITMAPCOREHEADER);
  if (core) {
    BITMAPCOREHEADER coreHeader;
    std::memcpy(&coreHeader, raw, sizeof coreHeader);
    header = widenCoreHeader(coreHeader, colours);
    _llseek(file, -static_cast<LONG>(sizeof raw - sizeof coreHeader), 1);
  } else if (header.biSize != sizeof(BITMAPINFOHEADER)) {
    return nullptr;
  }
  completeHeader(header);
  if (!dibHeaderIsUsable(header)) return nullptr;

  const int count = dibColorCount(&header);
  HGLOBAL block = GlobalAlloc(GHND, sizeof header + 4 * static_cast<DWORD>(count));
  if (!block) return nullptr;
  auto *bytes = static_cast<uint8_t *>(GlobalLock(block));
  std::memcpy(bytes, &header, sizeof header);
  if (count > 0) readColourTable(file, bytes + sizeof header, count, core);
  GlobalUnlock(block);
  // An offset into the headers or colours cannot be where the pixels are;
  // they are then taken to follow the colours.
  const uint32_t tableInFile = static_cast<uint32_t>(count) * (core ? 3 : 4);
  const uint32_t headersEnd =
      static_cast<uint32_t>(sizeof fileHeader + (core ? sizeof(BITMAPCOREHEADER) : sizeof header)) + tableInFile;
  if (dataOffset >= headersEnd) _llseek(file, start + static_cast<LONG>(dataOffset), 0);
  return block;
}

// Whether the run-length data ends the bitmap: a file cut short does not.
static bool runLengthDataIsWhole(const BITMAPINFOHEADER &header, const uint8_t *data) {
  glimra::platform::RleDecoder decoder(data, header.biSizeImage, header.biBitCount, header.biWidth, header.biHeight);
  decoder.decodeRest();
  return decoder.rowsPassed() == header.biHeight;
}

// The bytes from the file's position to its end.
static uint32_t bytesLeft(HFILE file) {
  const LONG at = _llseek(file, 0, 1);
  const LONG end = _llseek(file, 0, 2);
  _llseek(file, at, 0);
  return at >= 0 && end > at ? static_cast<uint32_t>(end - at) : 0;
}

// Whether the file ends before the last plain row, counted from where its
// file header says the pixels start (an offset into the colours, which the
// reading passes over, still counts: the bytes are there); the position is
// kept. The file starts at 0, as loadImage opens it.
static bool plainRowsCut(HFILE file, const BITMAPINFOHEADER &header) {
  const uint64_t rows = uint64_t{rowStride(header.biWidth, header.biBitCount)} * static_cast<uint64_t>(header.biHeight);
  const LONG at = _llseek(file, 0, 1);
  uint64_t available = bytesLeft(file);
  uint8_t fileHeader[14];
  if (_llseek(file, 0, 0) == 0 && _lread(file, fileHeader, sizeof fileHeader) == sizeof fileHeader &&
      fileHeader[0] == 'B' && fileHeader[1] == 'M') {
    const uint32_t dataOffset = readLittle32(fileHeader + 10);
    if (dataOffset != 0 && dataOffset < static_cast<uint32_t>(at)) available += static_cast<uint32_t>(at) - dataOffset;
  }
  _llseek(file, at, 0);
  return available < rows;
}

// Reads rows of 32 bits per pixel (the fourth byte unused) as 24-bit rows;
// false when the file ends before the last row.
static bool readPacked32(HFILE file, const BITMAPINFOHEADER &header, uint8_t *pixels) {
  const uint32_t stride = rowStride(header.biWidth, 24);
  std::vector<uint8_t> row(static_cast<size_t>(header.biWidth) * 4);
  for (int32_t y = 0; y < header.biHeight; ++y) {
    if (hugeRead(file, row.data(), static_cast<uint32_t>(row.size())) != row.size()) return false;
    uint8_t *out = pixels + static_cast<size_t>(y) * stride;
    for (int32_t x = 0; x < header.biWidth; ++x) std::memcpy(out + 3 * x, row.data() + 4 * x, 3);
  }
  return true;
}

// Reads or decodes the pixels of the file into the block's pixel area; a cut
// file is told through hooks.
static void readPixels(HFILE file, HGLOBAL block, bool isGif, bool from32Bits, bool decodeGifPixels,
                       const WorkHooks &hooks) {
  auto *info = static_cast<BITMAPINFO *>(GlobalLock(block));
  BITMAPINFOHEADER &header = info->bmiHeader;
  uint8_t *pixels = dibPixels(&header);
  if (isGif) {
    if (decodeGifPixels) decodeGif(file, pixels, false, nullptr, info, hooks);
  } else if (from32Bits) {
    if (!readPacked32(file, header, pixels)) warnThrough(hooks, "Premature EOF Found");
  } else {
    const bool rowsCut = header.biCompression == BI_RGB && plainRowsCut(file, header);
    hugeRead(file, pixels, header.biSizeImage);
    if (rowsCut || (header.biCompression != BI_RGB && !runLengthDataIsWhole(header, pixels)))
      warnThrough(hooks, "Premature EOF Found");
  }
  GlobalUnlock(block);
}

// Makes the block's header describe what it will hold: rows of 32 bits as
// 24, and run-length data no longer than the file holds.
static void describeHeldPixels(HFILE file, HGLOBAL block, bool from32Bits) {
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(block));
  if (from32Bits) {
    header->biBitCount = 24;
    header->biSizeImage = rowStride(header->biWidth, 24) * static_cast<uint32_t>(header->biHeight);
  } else if (header->biCompression != BI_RGB) {
    header->biSizeImage = std::min(header->biSizeImage, bytesLeft(file));
  }
  GlobalUnlock(block);
}

HGLOBAL loadImage(const char *name, bool decodeGifPixels, const WorkHooks &hooks) {
  OFSTRUCT info;
  const HFILE file = OpenFile(name, &info, OF_READ);
  if (file == HFILE_ERROR) return nullptr;
  bool isGif = false;
  HGLOBAL block = readImageHeader(file, &isGif);
  if (!block) {
    _lclose(file);
    return nullptr;
  }
  BITMAPINFOHEADER header;
  readDibInfo(block, &header);
  const bool from32Bits = !isGif && header.biBitCount == 32;
  describeHeldPixels(file, block, from32Bits);
  readDibInfo(block, &header);
  const DWORD size = header.biSize + dibColorTableSize(&header) + header.biSizeImage;
  if (!GlobalReAlloc(block, size, GMEM_MOVEABLE | GMEM_ZEROINIT)) {
    GlobalFree(block);
    _lclose(file);
    return nullptr;
  }
  readPixels(file, block, isGif, from32Bits, decodeGifPixels, hooks);
  _lclose(file);
  return block;
}
