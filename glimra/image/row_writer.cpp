/*
 * Packs colour indices into one row buffer, which is used again for every row, so the display has
 * to use a finished row during its call. startRowWriter sets the state that all the other
 * functions share. putPixels then cuts its input into chunks that end where a row ends or a pump
 * is due, so those two events are handled only between stores.
 */
#include "glimra/image/row_writer.h"

#include <cstring>

#include "glimra/image/dib_model.h"
#include "glimra/image/pixel_packing.h"

void startRowWriter(RowWriter &w, uint8_t *row, int width, int height, int bitCount, const RowDisplay *display,
                    const WorkHooks &hooks) {
  w.row = row;
  w.stride = rowStride(width, bitCount);
  w.bitCount = bitCount;
  w.x = 0;
  w.byteIndex = 0;
  w.remaining = width;
  w.y = 0;
  w.width = width;
  w.height = height;
  w.display = display;
  w.rowsDone = 0;
  w.lastPercentage = 0;
  w.pixelCounter = 0;
  w.pumpInterval = kPumpInterval;
  w.hooks = &hooks;
  w.stopped = false;
}

static void showProgress(RowWriter &w) {
  // Rounded down, so several rows can share one percentage: at height 480, rows 1 to 4 give 0,
  // which startRowWriter already stored, and row 5 makes the first report.
  const int percentage = static_cast<int>(static_cast<int32_t>(w.rowsDone) * 100 / w.height);
  if (percentage == w.lastPercentage) return;
  w.lastPercentage = percentage;
  if (w.hooks->progress) w.hooks->progress(percentage);
}

// Ends the row: pads its last byte, shows it, moves to the next row and
// updates the progress.
static void finishRow(RowWriter &w) {
  // A 1-bit row of 10 pixels ends with 2 in its last byte, which move up six bits. A row that ends
  // on a whole byte is left alone.
  if (w.bitCount != 8) alignPackedByte(w.row, w.x, w.byteIndex, w.bitCount);
  if (w.display && w.display->show) w.display->show(w.display->context, w.y, w.row);
  w.x = 0;
  w.byteIndex = 0;
  w.remaining = w.width;
  ++w.y;
  ++w.rowsDone;
  showProgress(w);
}

// Lets waiting messages run once every pump interval + 1 pixels.
static void countPixels(RowWriter &w, int count) {
  w.pixelCounter += count;
  if (w.pixelCounter > w.pumpInterval) {
    if (w.hooks->pump) w.stopped = w.hooks->pump();
    w.pixelCounter = 0;
  }
}

// Writes count pixels into the row from x on; they fit in the row.
static void storePixels(RowWriter &w, const uint8_t *values, int count) {
  if (w.bitCount == 8) {
    std::memcpy(w.row + w.x, values, static_cast<size_t>(count));
    w.x += count;
  } else if (w.bitCount == 4) {
    packBits<4, false>(w.row, w.x, w.byteIndex, values, count);
  } else {
    packBits<1, false>(w.row, w.x, w.byteIndex, values, count);
  }
}

void putPixels(RowWriter &w, const uint8_t *values, int count) {
  while (count > 0) {
    int chunk = count < w.remaining ? count : w.remaining;
    // The counter is at most the interval here, so this is at least 1 and the loop always moves
    // on. With an interval of 320 the pump runs on the 321st pixel.
    const int untilPump = w.pumpInterval + 1 - w.pixelCounter;
    if (chunk > untilPump) chunk = untilPump;
    // Clears any padding behind the pixels, which no store reaches. It must come before the row's
    // first store, as these four bytes can hold pixels too.
    if (w.x == 0) std::memset(w.row + w.stride - 4, 0, 4);
    storePixels(w, values, chunk);
    values += chunk;
    count -= chunk;
    w.remaining -= chunk;
    // The row is shown and the state set for the next one before the pump hook can run other code.
    if (w.remaining == 0) finishRow(w);
    countPixels(w, chunk);
  }
}

bool putPixel(RowWriter &w, int value) {
  const uint8_t v = static_cast<uint8_t>(value);
  putPixels(w, &v, 1);
  return w.stopped;
}
