// Places a GIF image's pixels into its rectangle of the logical screen:
// background to its left and right, nothing outside the screen.
#ifndef GLIMRA_IMAGE_GIF_CANVAS_H
#define GLIMRA_IMAGE_GIF_CANVAS_H

#include <cstdint>

#include "glimra/image/row_writer.h"

struct GifCanvas {
  RowWriter *writer;
  int left;         // where the image's rows start; 0 for a screen-wide image
  int width;
  int visibleWidth; // image columns that lie on the screen
  int trailing;     // background pixels after the image in each row
  int column;       // image pixels given in the current image row
  bool rowOnScreen; // the current image row lies on the screen
  int rowsLeft;     // image rows not yet complete
};

// Begins the image: the writer goes to the image's first row (interlaced
// when the descriptor says so).
void startGifImage(GifCanvas &canvas, RowWriter &writer);

// Appends count image pixels; false when they run past the image's last row
// (the pixels past it are dropped).
bool placeImagePixels(GifCanvas &canvas, const uint8_t *values, int count);

// Room for count 8-bit image pixels inside a row of the image that has
// begun and goes on after them (see reserveRowPixels); null otherwise.
inline uint8_t *reserveImagePixels(GifCanvas &canvas, int count) {
  const int end = canvas.column + count;
  if (!canvas.rowOnScreen || canvas.column == 0 || end >= canvas.width || end > canvas.visibleWidth) return nullptr;
  uint8_t *at = reserveRowPixels(*canvas.writer, count);
  if (at) canvas.column = end;
  return at;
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
