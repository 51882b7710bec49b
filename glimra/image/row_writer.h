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
#include "glimra/image/pixel_packing.h"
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

template <bool kRepeat>
inline void packPixels(RowWriter &w, const uint8_t *values, int count) {
  if (w.bitCount == 4) {
    packBits<4, kRepeat>(w.row, w.x, w.byteIndex, values, count);
  } else {
    packBits<1, kRepeat>(w.row, w.x, w.byteIndex, values, count);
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
