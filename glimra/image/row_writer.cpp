#include "glimra/image/row_writer.h"

void startRowWriter(RowWriter &w, uint8_t *base, int width, int height, int bitCount, bool singleRow, HDC drawContext,
                    const BITMAPINFO *drawHeader, const WorkHooks &hooks) {
  w.base = base;
  w.stride = rowStride(width, bitCount);
  w.bitCount = bitCount;
  w.mask = 7 / bitCount;
  w.x = 0;
  w.byteIndex = 0;
  w.remaining = width;
  w.y = 0;
  w.screenWidth = width;
  w.screenHeight = height;
  w.left = 0;
  w.top = 0;
  w.width = width;
  w.height = height;
  w.right = width;
  w.background = 0;
  w.interlaced = false;
  w.interlaceActive = false;
  w.pass = 0;
  w.singleRow = singleRow;
  w.drawContext = drawContext;
  w.drawHeader = drawHeader;
  w.rowsDone = 0;
  w.lastPercentage = 0;
  w.pixelCounter = 0;
  w.pumpInterval = kPumpInterval;
  w.hooks = &hooks;
  w.stopped = false;
  aimRowWriter(w);
}

void aimRowWriter(RowWriter &w) {
  if (w.singleRow) {
    w.row = w.base;
  } else if (w.y >= 0 && w.y < w.screenHeight) {
    w.row = w.base + static_cast<size_t>(w.screenHeight - w.y - 1) * w.stride;
  } else {
    w.row = nullptr;
  }
}

void advanceRow(RowWriter &w) {
  if (w.interlaceActive && w.pass < 4) {
    w.y += kInterlaceStep[w.pass];
    if (w.y >= w.top + w.height) {
      do {
        ++w.pass;
      } while (w.pass < 4 && kInterlaceFirst[w.pass] >= w.height);
      w.y = w.top + (w.pass < 4 ? kInterlaceFirst[w.pass] : 0);
    }
  } else {
    w.y += 1;
  }
  aimRowWriter(w);
}

static void drawRow(const RowWriter &w) {
  const LONG headerWidth = w.drawHeader->bmiHeader.biWidth;
  const LONG headerHeight = w.drawHeader->bmiHeader.biHeight;
  const RECT line = {0, w.y, headerWidth, w.y + 1};
  if (!RectVisible(w.drawContext, &line)) return;
  if (w.hooks->drawingHidden && w.hooks->drawingHidden()) return;
  SetDIBitsToDevice(w.drawContext, 0, 0, headerWidth, headerHeight, 0, 0, static_cast<UINT>(w.screenHeight - w.y - 1),
                    1, w.row, w.drawHeader, DIB_PAL_COLORS);
}

static void showProgress(RowWriter &w) {
  const int percentage = static_cast<int>(static_cast<int32_t>(w.rowsDone) * 100 / w.screenHeight);
  if (percentage == w.lastPercentage) return;
  w.lastPercentage = percentage;
  if (w.hooks->progress) w.hooks->progress(percentage);
}

void alignPartialByte(RowWriter &w) {
  if (w.row && w.bitCount != 8) alignPackedByte(w.row, w.x, w.byteIndex, w.bitCount);
}

void finishRow(RowWriter &w) {
  alignPartialByte(w);
  if (w.drawContext && w.row) drawRow(w);
  w.x = 0;
  w.byteIndex = 0;
  w.remaining = w.screenWidth;
  advanceRow(w);
  ++w.rowsDone;
  showProgress(w);
}

void countPixels(RowWriter &w, int count) {
  w.pixelCounter += count;
  if (w.pixelCounter > w.pumpInterval) {
    if (w.hooks->pump) w.stopped = w.hooks->pump();
    w.pixelCounter = 0;
  }
}

// Writes count pixels into the current row from x on; they fit in the row.
template <bool kRepeat>
static void storePixels(RowWriter &w, const uint8_t *values, int count) {
  uint8_t *row = w.row;
  if (w.bitCount == 8) {
    if (kRepeat) {
      std::memset(row + w.x, values[0], static_cast<size_t>(count));
    } else {
      std::memcpy(row + w.x, values, static_cast<size_t>(count));
    }
    w.x += count;
    return;
  }
  packPixels<kRepeat>(w, values, count);
}

template <bool kRepeat>
static void appendPixels(RowWriter &w, const uint8_t *values, int count) {
  while (count > 0) {
    int chunk = count < w.remaining ? count : w.remaining;
    const int untilPump = w.pumpInterval + 1 - w.pixelCounter;
    if (chunk > untilPump) chunk = untilPump;
    if (w.row) {
      if (w.x == 0) std::memset(w.row + w.stride - 4, 0, 4);
      storePixels<kRepeat>(w, values, chunk);
    } else {
      w.x += chunk;
    }
    if (!kRepeat) values += chunk;
    count -= chunk;
    w.remaining -= chunk;
    if (w.remaining == 0) finishRow(w);
    countPixels(w, chunk);
  }
}

void putPixels(RowWriter &w, const uint8_t *values, int count) { appendPixels<false>(w, values, count); }

void putRepeated(RowWriter &w, uint8_t value, int count) { appendPixels<true>(w, &value, count); }

bool putPixel(RowWriter &w, int value) {
  const uint8_t v = static_cast<uint8_t>(value);
  appendPixels<false>(w, &v, 1);
  return w.stopped;
}
