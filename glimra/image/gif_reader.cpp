/*
 * Turns a GIF into a bitmap in two steps that share the file position and gifBackground.
 * readGifHeader walks the blocks up to the first image descriptor, builds the bitmap header and
 * colour table, and leaves the file at that descriptor. decodeGif starts reading there, so it has
 * to follow for the same file before another header is read. It paints the background above the
 * image, lets decodeLzw write the image through a canvas, and paints the background below when the
 * decoding completed.
 */
#include "glimra/image/gif_reader.h"

#include <cstdlib>
#include <cstring>

#include "glimra/image/dib_model.h"
#include "glimra/image/gif_canvas.h"
#include "glimra/image/lzw_decoder.h"
#include "glimra/image/row_writer.h"

// The logical screen's background index, kept from readGifHeader for the
// decodeGif of the same file.
static uint8_t gifBackground;

static uint16_t readLittle16(const uint8_t *bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

// A short read counts as a failure, and so does HFILE_ERROR, which as a UINT matches none of the
// small counts asked for here.
static bool readExactly(HFILE file, void *buffer, UINT count) { return _lread(file, buffer, count) == count; }

// Rounds up to a depth the bitmap can have: 2 to 4 colour bits give 4, and 5 to 8 give 8.
static WORD bitCountForColourBits(int colourBits) { return colourBits > 4 ? 8 : colourBits > 1 ? 4 : 1; }

// Skips the extension whose first 10 bytes are block, which starts at
// position; answers the position after it, or -1 when a length is missing.
static LONG skipExtension(HFILE file, LONG position, const uint8_t *block) {
  // The first data byte comes after the introducer, the label and the first length. An extension
  // at 13 with one sub-block of 4 bytes goes 16, 20, then 21 once the closing zero length is read.
  position += 3;
  uint8_t length = block[2];
  while (length != 0) {
    position += length;
    if (_llseek(file, position, 0) != position) return -1;
    if (!readExactly(file, &length, 1)) return -1;
    position += 1;
  }
  return position;
}

HGLOBAL readGifHeader(HFILE file) {
  uint8_t screen[13];
  if (_llseek(file, 0, 0) != 0 || !readExactly(file, screen, sizeof screen)) return nullptr;
  int colourBits = (screen[10] & 7) + 1;
  gifBackground = screen[11];
  int colours = 0;
  LONG tableAt = 0;
  LONG position = 13;
  if (screen[10] & 0x80) {
    colours = 1 << colourBits;
    tableAt = 13;
    position = 13 + 3 * colours;
  }
  uint8_t block[10];
  for (;;) {
    // Ten bytes make up a whole image descriptor; for an extension only the first three are used,
    // and the next seek is absolute, so reading too far does no harm.
    if (_llseek(file, position, 0) != position || !readExactly(file, block, sizeof block)) return nullptr;
    if (block[0] == 0x2C) break;
    if (block[0] != 0x21) return nullptr;
    position = skipExtension(file, position, block);
    if (position < 0) return nullptr;
  }
  // The image's own colour table follows its descriptor and takes the place of the global one, for
  // the depth as well.
  if (block[9] & 0x80) {
    tableAt = position + 10;
    colourBits = (block[9] & 7) + 1;
    colours = 1 << colourBits;
  }
  if (colours == 0) return nullptr;

  BITMAPINFOHEADER header = {};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = readLittle16(screen + 6);
  header.biHeight = readLittle16(screen + 8);
  header.biPlanes = 1;
  header.biBitCount = bitCountForColourBits(colourBits);
  header.biSizeImage = rowStride(header.biWidth, header.biBitCount) * static_cast<DWORD>(header.biHeight);
  header.biClrUsed = static_cast<DWORD>(colours);
  if (!dibHeaderIsUsable(header)) return nullptr;

  const DWORD tableEntries = 1u << header.biBitCount;
  // GHND zeroes the block, so entries beyond the file's colours stay black: 8 colours make a 4-bit
  // image with 16 entries.
  HGLOBAL result = GlobalAlloc(GHND, sizeof header + 4 * tableEntries);
  if (!result) return nullptr;
  auto *bytes = static_cast<uint8_t *>(GlobalLock(result));
  std::memcpy(bytes, &header, sizeof header);
  uint8_t *table = bytes + sizeof header;
  if (_llseek(file, tableAt, 0) == tableAt) _lread(file, table, static_cast<UINT>(3 * colours));
  // Widens 3-byte colours to 4 bytes in place, from the last one down. Going up, entry 0's fourth
  // byte would overwrite the red of entry 1 before it was read.
  for (int i = colours - 1; i >= 0; --i) {
    const uint8_t red = table[3 * i];
    const uint8_t green = table[3 * i + 1];
    const uint8_t blue = table[3 * i + 2];
    table[4 * i] = blue;
    table[4 * i + 1] = green;
    table[4 * i + 2] = red;
    table[4 * i + 3] = 0;
  }
  GlobalUnlock(result);
  // Reading the colour table moved the file, and decodeGif expects the descriptor next.
  _llseek(file, position, 0);
  return result;
}

static void setImageRectangle(RowWriter &w, const uint8_t *descriptor) {
  w.left = readLittle16(descriptor + 1);
  w.top = readLittle16(descriptor + 3);
  w.width = readLittle16(descriptor + 5);
  w.height = readLittle16(descriptor + 7);
  // One past the last image column.
  w.right = w.left + w.width;
  w.interlaced = (descriptor[9] & 0x40) != 0;
  w.background = gifBackground;
}

// Fills the rows from fromRow to the bottom of the picture with the
// background.
static void fillRowsBelow(RowWriter &w, int fromRow) {
  // An image that reaches the bottom of the picture or passes it leaves nothing to fill.
  if (fromRow >= w.screenHeight) return;
  w.interlaceActive = false;
  w.y = fromRow;
  w.x = 0;
  w.byteIndex = 0;
  w.remaining = w.screenWidth;
  aimRowWriter(w);
  for (int row = fromRow; row < w.screenHeight; ++row) putRepeated(w, w.background, w.screenWidth);
}

void decodeGif(HFILE file, uint8_t *pixels, bool singleRow, HDC drawContext, const BITMAPINFO *header,
               const WorkHooks &hooks) {
  const BITMAPINFOHEADER &info = header->bmiHeader;
  const int bits = info.biBitCount;
  if ((bits != 1 && bits != 4 && bits != 8) || info.biWidth < 1 || info.biHeight < 1) return;
  uint8_t descriptor[10];
  if (!readExactly(file, descriptor, sizeof descriptor) || descriptor[0] != 0x2C) return;
  auto *tables = static_cast<LzwTables *>(std::malloc(sizeof(LzwTables)));
  if (!tables) return;

  RowWriter rowWriter;
  startRowWriter(rowWriter, pixels, info.biWidth, info.biHeight, info.biBitCount, singleRow, drawContext, header,
                 hooks);
  RowWriter &w = rowWriter;
  setImageRectangle(w, descriptor);
  // Seeks past the image's own colour table, which readGifHeader has already read: low bits of 2
  // mean 8 colours, 24 bytes. This comes before the byte reader starts, as the raster data begins
  // after the table.
  if (descriptor[9] & 0x80) _llseek(file, 3 * (1 << ((descriptor[9] & 7) + 1)), 1);

  GifByteReader reader;
  startByteReader(reader, file, hooks);
  // An image placed below the picture's bottom edge fills just the picture's rows, not more.
  const int rowsAbove = w.top < w.screenHeight ? w.top : w.screenHeight;
  for (int row = 0; row < rowsAbove; ++row) putRepeated(w, w.background, w.screenWidth);

  const int minCodeSize = readGifByte(reader);
  LzwOutcome outcome = kLzwStopped;
  if (reader.error == kGifReadOk) {
    GifCanvas canvas;
    startGifImage(canvas, w);
    // The last argument is the number of values a pixel can hold, 16 for a 4-bit picture.
    outcome = decodeLzw(reader, *tables, minCodeSize, canvas, 1 << info.biBitCount);
  }
  alignPartialByte(w);
  w.interlaceActive = false;
  const bool completed = outcome == kLzwEndCode || outcome == kLzwImageFull;
  // Too many pixels still count as a completed image; stopped work, a malformed code or a read
  // error leaves the rows below unpainted.
  if (completed && !w.stopped && reader.error == kGifReadOk) fillRowsBelow(w, w.top + w.height);
  std::free(tables);
}
