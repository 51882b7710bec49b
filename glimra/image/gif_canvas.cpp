/*
 * Cuts a stream of image pixels into rows and passes on those that fall on the screen, adding
 * background at the sides. The writer's screen size and image rectangle must be set before
 * startGifImage, and a row may be spread over several placeImagePixels calls because the column is
 * kept in the canvas.
 */
#include "glimra/image/gif_canvas.h"

void startGifImage(GifCanvas &canvas, RowWriter &w) {
  w.remaining = w.screenWidth;
  w.pass = 0;
  w.x = 0;
  w.byteIndex = 0;
  w.y = w.top;
  w.interlaceActive = w.interlaced;
  aimRowWriter(w);
  canvas.writer = &w;
  canvas.left = w.width == w.screenWidth ? 0 : w.left;
  canvas.width = w.width;
  const int onScreen = w.screenWidth - canvas.left;
  // On a screen 100 wide, an image 20 wide at left 90 shows 10 columns and has no trailing
  // background.
  canvas.visibleWidth = onScreen <= 0 ? 0 : (w.width < onScreen ? w.width : onScreen);
  const int end = canvas.left + w.width;
  canvas.trailing = end >= w.screenWidth ? 0 : w.screenWidth - end;
  canvas.column = 0;
  canvas.rowOnScreen = false;
  canvas.rowsLeft = w.height;
}

static void beginImageRow(GifCanvas &canvas) {
  RowWriter &w = *canvas.writer;
  canvas.rowOnScreen = w.y < w.screenHeight;
  if (canvas.rowOnScreen && canvas.left > 0) {
    putRepeated(w, w.background, canvas.left < w.screenWidth ? canvas.left : w.screenWidth);
  }
}

static void endImageRow(GifCanvas &canvas) {
  RowWriter &w = *canvas.writer;
  if (canvas.rowOnScreen) {
    if (canvas.trailing > 0) putRepeated(w, w.background, canvas.trailing);
  } else {
    // A row below the screen puts no pixels, so the writer has to be moved on explicitly.
    advanceRow(w);
  }
  canvas.column = 0;
  --canvas.rowsLeft;
}

bool placeImagePixels(GifCanvas &canvas, const uint8_t *values, int count) {
  while (count > 0) {
    if (canvas.rowsLeft == 0) return false;
    if (canvas.column == 0) beginImageRow(canvas);
    const int inRow = canvas.width - canvas.column;
    const int chunk = count < inRow ? count : inRow;
    if (canvas.rowOnScreen && canvas.column < canvas.visibleWidth) {
      const int visibleLeft = canvas.visibleWidth - canvas.column;
      putPixels(*canvas.writer, values, chunk < visibleLeft ? chunk : visibleLeft);
    }
    values += chunk;
    count -= chunk;
    // Counts the whole chunk, clipped pixels included, so that the image row ends at its full
    // width.
    canvas.column += chunk;
    if (canvas.column == canvas.width) endImageRow(canvas);
  }
  return true;
}
