// Places a GIF image's pixels into its rectangle of the logical screen:
// background to its left and right, nothing outside the screen.
#ifndef GLIMRA_IMAGE_GIF_CANVAS_H
#define GLIMRA_IMAGE_GIF_CANVAS_H

#include <cstdint>

#include "glimra/image/row_writer.h"

struct GifCanvas {
  RowWriter *writer;
  int left;  // where the image's rows start; 0 for a screen-wide image
  int width;
  int visibleWidth;  // image columns that lie on the screen
  int trailing;      // background pixels after the image in each row
  int column;        // image pixels given in the current image row
  bool rowOnScreen;  // the current image row lies on the screen
  int rowsLeft;      // image rows not yet complete
};

// Begins the image: the writer goes to the image's first row (interlaced
// when the descriptor says so).
void startGifImage(GifCanvas &canvas, RowWriter &writer);

// Appends count image pixels; false when they run past the image's last row
// (the pixels past it are dropped).
bool placeImagePixels(GifCanvas &canvas, const uint8_t *values, int count);

// How many image pixels can go straight into the current row, written by
// the caller from *at on and counted with closeDirectRun: the room before the
// screen row ends, the image row ends or leaves the screen, or the next
// message pump is due. At 8 bits *at is the row itself; at 1 and 4 bits it is
// staging, which must hold kPumpInterval pixels, packed into the row when the
// run closes. 0 for rows not begun.
inline int openDirectRun(const GifCanvas &canvas, uint8_t *staging, uint8_t **at) {
  const RowWriter &w = *canvas.writer;
  if (!canvas.rowOnScreen || canvas.column == 0 || w.x == 0 || !w.row) return 0;
  int room = w.remaining - 1;
  if (w.pumpInterval - w.pixelCounter < room) room = w.pumpInterval - w.pixelCounter;
  if (canvas.visibleWidth - canvas.column < room) room = canvas.visibleWidth - canvas.column;
  if (canvas.width - canvas.column - 1 < room) room = canvas.width - canvas.column - 1;
  *at = w.bitCount == 8 ? w.row + w.x : staging;
  return room > 0 ? room : 0;
}

// Counts the used pixels of a direct run that starts at run, packing them
// into the row first at 1 and 4 bits.
inline void closeDirectRun(GifCanvas &canvas, const uint8_t *run, int used) {
  RowWriter &w = *canvas.writer;
  if (w.bitCount == 8) {
    w.x += used;
  } else if (used > 0) {
    packPixels<false>(w, run, used);
  }
  w.remaining -= used;
  w.pixelCounter += used;
  canvas.column += used;
}

// placeImagePixels, without a call for pixels inside a row of the image
// that has begun and goes on after them.
inline bool putImagePixels(GifCanvas &canvas, const uint8_t *values, int count) {
  const int end = canvas.column + count;
  if (canvas.rowOnScreen && canvas.column > 0 && end < canvas.width && end <= canvas.visibleWidth &&
      putPixelsInRow(*canvas.writer, values, count)) {
    canvas.column = end;
    return true;
  }
  return placeImagePixels(canvas, values, count);
}

#endif
