// The pixel sink of the GIF decoder and the ditherer: packs colour indices
// into bottom-up rows, steps through interlaced rows, draws each finished row
// when asked, and through its work hooks reports the progress and lets window
// messages run every few hundred pixels.
#ifndef GLIMRA_IMAGE_ROW_WRITER_H
#define GLIMRA_IMAGE_ROW_WRITER_H

#include <cstdint>
#include <cstring>

#include "glimra/image/dib_model.h"
#include "glimra/image/interlace.h"
#include "glimra/image/work_hooks.h"
#include "glimra/platform/platform.h"

constexpr int kPumpInterval = 320;

struct RowWriter {
  uint8_t *base;  // start of the destination pixel area
  uint8_t *row;   // the current row; null while it lies below the picture
  uint32_t stride;
  int bitCount;   // 1, 4 or 8
  int mask;       // 7 / bitCount: pixels per byte - 1
  int x;          // pixels written into the current row
  int byteIndex;  // byte of the row that receives packed pixels
  int remaining;  // pixels still missing in the current row
  int y;          // current row, counted from the top of the picture
  int screenWidth;
  int screenHeight;
  int left, top, width, height, right;  // the image's rectangle in the picture
  uint8_t background;
  bool interlaced;
  bool interlaceActive;
  int pass;
  bool singleRow;
  HDC drawContext;  // null: finished rows are not drawn
  const BITMAPINFO *drawHeader;
  int rowsDone;
  int lastPercentage;
  int pixelCounter;
  int pumpInterval;
  const WorkHooks *hooks;
  bool stopped;  // the pump hook said the work must stop
};

// Sets writer up for a width x height picture of bitCount bits whose
// rows are written from the top (y 0) down, without interlace, the image
// rectangle covering the whole picture. With singleRow every row goes to base;
// with a draw context each finished row is drawn with drawHeader, whose
// colour table holds palette indices. hooks must outlive the work.
void startRowWriter(RowWriter &writer, uint8_t *base, int width, int height, int bitCount, bool singleRow,
                    HDC drawContext, const BITMAPINFO *drawHeader, const WorkHooks &hooks);

// Points row at the row of y (null when y lies below the picture).
void aimRowWriter(RowWriter &writer);

// Ends the current row: pads its last byte, draws it, moves to the next row
// (interlaced or not) and updates the title.
void finishRow(RowWriter &writer);

// Shifts the pixels of a byte that a row left half full to its high end,
// where they belong; x stays.
void alignPartialByte(RowWriter &writer);

// Moves y to the next row as finishRow does, without touching any pixel.
void advanceRow(RowWriter &writer);

// Lets waiting messages run once every pump interval + 1 pixels; stopped
// once the pump hook answers that the work must stop.
void countPixels(RowWriter &writer, int count);

// Appends one pixel (values wider than the bit count are cut); answers
// whether the work must stop.
bool putPixel(RowWriter &writer, int value);

// Appends count pixels: the same as count calls of putPixel.
void putPixels(RowWriter &writer, const uint8_t *values, int count);

// Appends count pixels of one value.
void putRepeated(RowWriter &writer, uint8_t value, int count);

// Packs count pixels of kBits (1 or 4) into the row from x on, each shifted
// in at the low end of its byte; with kRepeat every pixel is values[0].
// Pixels that fill whole bytes are packed eight at a time; the others are
// built in a register and stored once their byte is full (or at the end).
template <int kBits, bool kRepeat>
inline void packBits(RowWriter &w, const uint8_t *values, int count) {
  constexpr unsigned kValueMask = (1u << kBits) - 1;
  constexpr int kMask = 8 / kBits - 1;
  uint8_t *row = w.row;
  int x = w.x;
  int byteIndex = w.byteIndex;
  unsigned byte = row[byteIndex];
  int i = 0;
  for (; i < count && (x & kMask) != 0; ++i) {
    byte = (byte << kBits) | (values[kRepeat ? 0 : i] & kValueMask);
    if ((++x & kMask) == 0) {
      row[byteIndex++] = static_cast<uint8_t>(byte);
      byte = 0;
    }
  }
  for (; count - i >= 8; i += 8, x += 8) {
    uint64_t eight;
    if (kRepeat) {
      eight = (values[0] & kValueMask) * 0x0101010101010101u;
    } else {
      std::memcpy(&eight, values + i, sizeof eight);
      eight &= kValueMask * 0x0101010101010101u;
    }
    if (kBits == 1) {
      // Byte k of eight lands on bit 7 - k of the top byte, without carries.
      row[byteIndex++] = static_cast<uint8_t>((eight * 0x8040201008040201u) >> 56);
    } else {
      // Each 16-bit lane turns into its pair's byte (the first pixel high);
      // then the four lane bytes close up.
      uint64_t pairs = ((eight & 0x000F000F000F000Fu) << 4) | ((eight >> 8) & 0x000F000F000F000Fu);
      pairs = (pairs | (pairs >> 8)) & 0x0000FFFF0000FFFFu;
      const auto four = static_cast<uint32_t>(pairs | (pairs >> 16));
      std::memcpy(row + byteIndex, &four, sizeof four);
      byteIndex += 4;
    }
  }
  if (i < count && (x & kMask) == 0) byte = row[byteIndex];
  for (; i < count; ++i) {
    byte = (byte << kBits) | (values[kRepeat ? 0 : i] & kValueMask);
    if ((++x & kMask) == 0) {
      row[byteIndex++] = static_cast<uint8_t>(byte);
      byte = 0;
    }
  }
  if ((x & kMask) != 0) row[byteIndex] = static_cast<uint8_t>(byte);
  w.x = x;
  w.byteIndex = byteIndex;
}

template <bool kRepeat>
inline void packPixels(RowWriter &w, const uint8_t *values, int count) {
  if (w.bitCount == 4) {
    packBits<4, kRepeat>(w, values, count);
  } else {
    packBits<1, kRepeat>(w, values, count);
  }
}

// The common case of putPixels, without a call: count pixels that end
// inside a row already begun, before the next message pump. False, having
// done nothing, in every other case.
inline bool putPixelsInRow(RowWriter &w, const uint8_t *values, int count) {
  if (count >= w.remaining || w.x == 0 || !w.row || w.pixelCounter + count > w.pumpInterval) return false;
  uint8_t *row = w.row;
  if (w.bitCount == 8) {
    uint8_t *to = row + w.x;
    for (int i = 0; i < count; ++i) to[i] = values[i];
    w.x += count;
  } else {
    packPixels<false>(w, values, count);
  }
  w.remaining -= count;
  w.pixelCounter += count;
  return true;
}

#endif
