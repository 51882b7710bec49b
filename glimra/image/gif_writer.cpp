/*
 * Turns a packed DIB into a GIF with one image. encodeGif checks the header before anything is
 * put, then emits the parts in file order: screen descriptor, colour table, optional transparency,
 * image descriptor, compressed rows and trailer. Rows reach the compressor through a
 * GifPixelSource, which supplies the interlaced order. A failed output is noticed at the end,
 * through out.failed.
 */
#include "glimra/image/gif_writer.h"

#include "glimra/image/dib_model.h"
#include "glimra/image/gif_output.h"
#include "glimra/image/gif_pixel_source.h"
#include "glimra/image/lzw_encoder.h"

static bool canWrite(const BITMAPINFOHEADER &header) {
  const unsigned bits = header.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8) return false;
  if (header.biCompression != BI_RGB) return false;
  if (header.biWidth < 1 || header.biWidth > 65535 || header.biHeight < 1 || header.biHeight > 65535) return false;
  return dibColorCount(&header) <= (1u << bits);
}

static void put16(uint8_t *at, LONG value) {
  // GIF stores 16-bit numbers low byte first: 300 becomes 0x2C, 0x01.
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

static void writeColourTable(GifOutput &out, const BITMAPINFOHEADER &header) {
  const int count = dibColorCount(&header);
  const int entry = header.biSize == sizeof(BITMAPCOREHEADER) ? 3 : 4;
  const auto *colours = reinterpret_cast<const uint8_t *>(&header) + header.biSize;
  for (int i = 0; i < count; ++i) {
    const uint8_t *bgr = colours + entry * i;
    const uint8_t rgb[3] = {bgr[2], bgr[1], bgr[0]};
    putGifBytes(out, rgb, 3);
  }
  // The descriptor promises a full table, so 10 colours at 4 bits need 48 - 30 = 18 zero bytes;
  // canWrite's colour limit keeps this from going negative.
  const int padding = 3 * (1 << header.biBitCount) - 3 * count;
  for (int i = 0; i < padding; ++i) putGifByte(out, 0);
}

// The Graphic Control Extension that marks index transparent (no delay, no
// disposal).
static void writeTransparency(GifOutput &out, int index) {
  const uint8_t extension[8] = {0x21, 0xF9, 4, 0x01, 0, 0, static_cast<uint8_t>(index), 0};
  writeGifDirect(out, extension, sizeof extension);
}

bool encodeGif(ByteSink &sink, HGLOBAL dib, bool interlaced, int transparentIndex) {
  if (!dib) return false;
  const auto *header = static_cast<const BITMAPINFOHEADER *>(GlobalLock(dib));
  if (!header || !canWrite(*header)) {
    if (header) GlobalUnlock(dib);
    return false;
  }
  const int bits = header->biBitCount;
  GifOutput out;
  startGifOutput(out, sink);

  const bool transparent = transparentIndex >= 0 && transparentIndex < (1 << bits);
  uint8_t screen[13] = {'G', 'I', 'F', '8', transparent ? uint8_t{'9'} : uint8_t{'7'}, 'a'};
  put16(screen + 6, header->biWidth);
  put16(screen + 8, header->biHeight);
  // The high bit announces a global colour table and the low three bits its size: 4 bits gives
  // 0x83, 16 entries.
  screen[10] = static_cast<uint8_t>(0x80 | (bits - 1));
  writeGifDirect(out, screen, sizeof screen);
  writeColourTable(out, *header);
  if (transparent) writeTransparency(out, transparentIndex);

  // Left and top stay 0, so the image covers the whole screen.
  uint8_t descriptor[10] = {0x2C};
  put16(descriptor + 5, header->biWidth);
  put16(descriptor + 7, header->biHeight);
  descriptor[9] = interlaced ? 0x40 : 0;
  writeGifDirect(out, descriptor, sizeof descriptor);

  GifPixelSource source;
  startPixelSource(source, dibPixels(header), header->biWidth, header->biHeight, bits, interlaced);
  const int result = compressLzw(bits, source, out);
  flushGifOutput(out);
  const uint8_t trailer = 0x3B;
  writeGifDirect(out, &trailer, 1);
  // Unlocked this late because header and source point into the block.
  GlobalUnlock(dib);
  return result == 0 && !out.failed;
}
