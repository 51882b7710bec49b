// The rows of a frame as the LZW decoder fills them: the current row (in the
// frame's memory or the decoder's row buffer), the interlace passes, each
// finished row handed to the sink, and the sink's pauses.
#ifndef GLIMRA_IMAGE_GIF_FRAME_ROWS_H
#define GLIMRA_IMAGE_GIF_FRAME_ROWS_H

#include <cstdint>

struct GifRowSink;

struct GifFrameRows {
  GifRowSink *sink;
  uint8_t *ownRow;  // the row buffer when the sink keeps no frame memory
  int width;
  int height;
  bool interlaced;
  int y;         // the current row, from the frame's top
  int pass;      // the interlace pass of y
  int rowsLeft;  // rows not yet finished
  uint8_t *row;  // where the current row is built; null once every row is done
  int column;    // pixels in the current row
  bool stopped;  // a pause asked to stop
};

// Begins a width x height frame, plain or interlaced, at its first row.
void startFrameRows(GifFrameRows &rows, GifRowSink &sink, uint8_t *ownRow, int width, int height, bool interlaced);

// Appends count pixels, handing over rows as they finish and pausing on
// the sink's rhythm; false when they run past the last row (the pixels past
// it are dropped).
bool putFramePixels(GifFrameRows &rows, const uint8_t *values, int count);

// How many pixels may be written straight into the current row from
// row + column on, then counted with closeDirectRun: the room before the
// row's last pixel, before the next pause, and at most limit. 0 when no row
// is open.
int directRoom(const GifFrameRows &rows, int limit);

// Counts used pixels written straight into the current row.
void closeDirectRun(GifFrameRows &rows, int used);

// At the end of a decode: hands over the row it stopped inside, if any.
void finishFrameRows(GifFrameRows &rows);

#endif
