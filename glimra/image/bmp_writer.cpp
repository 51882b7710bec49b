/*
 * Writes a packed image block as a BMP file: a 14-byte file header made here, then the block's own
 * bytes unchanged. The size of that second part is worked out from the header and never exceeds
 * the block.
 */
#include "glimra/image/bmp_writer.h"

#include "glimra/image/dib_model.h"

static void put16(uint8_t *at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

static void put32(uint8_t *at, uint32_t value) {
  put16(at, value);
  put16(at + 2, value >> 16);
}

// Bytes of header, colours and pixel data the block holds.
static uint32_t contentSize(HGLOBAL dib, const BITMAPINFOHEADER &header) {
  const uint32_t blockSize = GlobalSize(dib);
  uint32_t imageSize = header.biSizeImage;
  if (imageSize == 0) imageSize = rowStride(header.biWidth, header.biBitCount) * static_cast<uint32_t>(header.biHeight);
  // Summed in 64 bits so that a large image size cannot wrap round and slip under the block size.
  const uint64_t content = static_cast<uint64_t>(header.biSize) + dibColorTableSize(&header) + imageSize;
  return content < blockSize ? static_cast<uint32_t>(content) : blockSize;
}

bool encodeBmp(ByteSink &sink, HGLOBAL dib) {
  if (!dib) return false;
  const auto *header = static_cast<const BITMAPINFOHEADER *>(GlobalLock(dib));
  const uint32_t size = contentSize(dib, *header);
  uint8_t fileHeader[14] = {'B', 'M'};
  put32(fileHeader + 2, 14 + size);
  // Offset of the pixels in the file: a 40-byte header with 256 colours gives 40 + 1024 + 14 =
  // 1078.
  put32(fileHeader + 10, header->biSize + dibColorTableSize(header) + 14);
  const bool written = sink.put(fileHeader, sizeof fileHeader) && sink.put(header, size);
  GlobalUnlock(dib);
  return written;
}
