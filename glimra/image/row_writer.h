// The pixel sink of the ditherer: packs colour indices into one row of 1, 4
// or 8 bits at a time, hands each finished row to a display when given, and
// through its work hooks reports the progress and lets window messages run
// every few hundred pixels.
#ifndef GLIMRA_IMAGE_ROW_WRITER_H
#define GLIMRA_IMAGE_ROW_WRITER_H

#include <cstdint>

#include "glimra/image/row_display.h"
#include "glimra/image/work_hooks.h"

constexpr int kPumpInterval = 320;

struct RowWriter {
  uint8_t *row;   // the row being written
  uint32_t stride;
  int bitCount;   // 1, 4 or 8
  int x;          // pixels written into the row
  int byteIndex;  // byte of the row that receives packed pixels
  int remaining;  // pixels still missing in the row
  int y;          // the row's number, counted from the top of the picture
  int width;
  int height;
  const RowDisplay *display;  // null: finished rows are not shown
  int rowsDone;
  int lastPercentage;
  int pixelCounter;
  int pumpInterval;
  const WorkHooks *hooks;
  bool stopped;  // the pump hook said the work must stop
};

// Sets writer up for a width x height picture of bitCount bits whose rows
// are written into row from the top (y 0) down; each finished row goes to
// display when one is given. display and hooks must outlive the work.
void startRowWriter(RowWriter &writer, uint8_t *row, int width, int height, int bitCount, const RowDisplay *display,
                    const WorkHooks &hooks);

// Appends one pixel (values wider than the bit count are cut); answers
// whether the work must stop.
bool putPixel(RowWriter &writer, int value);

// Appends count pixels: the same as count calls of putPixel.
void putPixels(RowWriter &writer, const uint8_t *values, int count);

#endif
