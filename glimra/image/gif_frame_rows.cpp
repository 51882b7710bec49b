/*
 * Pixels arrive either through putFramePixels or written straight into the space directRoom grants
 * and counted by closeDirectRun. Only putFramePixels finishes rows and pauses; directRoom stops
 * one pixel short of both, so neither can fall due inside a direct run.
 */
#include "glimra/image/gif_frame_rows.h"

#include <climits>
#include <cstring>

#include "glimra/image/gif_frame_decoder.h"
#include "glimra/image/interlace.h"

namespace {

uint8_t *rowAt(const GifFrameRows &rows) {
  const GifRowSink &sink = *rows.sink;
  return sink.frame ? sink.frame + static_cast<ptrdiff_t>(rows.y) * sink.rowStep : rows.ownRow;
}

void advanceRow(GifFrameRows &rows) {
  if (!rows.interlaced) {
    ++rows.y;
    return;
  }
  rows.y += kInterlaceStep[rows.pass];
  // A loop, because a low frame can have passes without rows: with three rows, pass 0 gives row 0,
  // pass 1 would start at row 4 and is skipped, and pass 2 gives row 2.
  while (rows.y >= rows.height && rows.pass < 3) {
    ++rows.pass;
    rows.y = kInterlaceFirst[rows.pass];
  }
}

void finishRow(GifFrameRows &rows) {
  GifRowSink &sink = *rows.sink;
  if (sink.rowReady) sink.rowReady(sink.context, rows.y, rows.row, rows.width);
  rows.column = 0;
  if (--rows.rowsLeft == 0) {
    rows.row = nullptr;
    return;
  }
  advanceRow(rows);
  rows.row = rowAt(rows);
}

void pauseNow(GifFrameRows &rows) {
  GifRowSink &sink = *rows.sink;
  // Set before the call, so a change the callback makes to the countdown is kept.
  sink.pauseCountdown = sink.pauseEvery > 0 ? sink.pauseEvery : INT_MAX;
  if (sink.pause && sink.pause(sink.context)) rows.stopped = true;
}

}  // namespace

void startFrameRows(GifFrameRows &rows, GifRowSink &sink, uint8_t *ownRow, int width, int height, bool interlaced) {
  rows.sink = &sink;
  rows.ownRow = ownRow;
  rows.width = width;
  rows.height = height;
  rows.interlaced = interlaced;
  rows.y = 0;
  rows.pass = 0;
  // Without width there are no rows: row stays null and the first pixel is refused.
  rows.rowsLeft = width > 0 ? height : 0;
  rows.row = rows.rowsLeft > 0 ? rowAt(rows) : nullptr;
  rows.column = 0;
  rows.stopped = false;
  if (sink.pauseCountdown <= 0) sink.pauseCountdown = sink.pauseEvery > 0 ? sink.pauseEvery : INT_MAX;
}

bool putFramePixels(GifFrameRows &rows, const uint8_t *values, int count) {
  GifRowSink &sink = *rows.sink;
  while (count > 0) {
    if (!rows.row) return false;
    int chunk = rows.width - rows.column;
    if (count < chunk) chunk = count;
    // At least 1, since the countdown is kept positive between chunks. With width 10, column 8 and
    // five pixels, two finish the row and three open the next.
    if (sink.pauseCountdown < chunk) chunk = sink.pauseCountdown;
    std::memcpy(rows.row + rows.column, values, static_cast<size_t>(chunk));
    values += chunk;
    count -= chunk;
    rows.column += chunk;
    sink.pauseCountdown -= chunk;
    if (rows.column == rows.width) finishRow(rows);
    // A sink that counts pixels of its own may have brought it below 0.
    if (sink.pauseCountdown <= 0) pauseNow(rows);
  }
  return true;
}

int directRoom(const GifFrameRows &rows, int limit) {
  if (!rows.row) return 0;
  // Width 10 at column 4 leaves room for five, the tenth pixel going through putFramePixels.
  int room = rows.width - rows.column - 1;
  if (rows.sink->pauseCountdown - 1 < room) room = rows.sink->pauseCountdown - 1;
  if (limit < room) room = limit;
  return room > 0 ? room : 0;
}

void closeDirectRun(GifFrameRows &rows, int used) {
  rows.column += used;
  rows.sink->pauseCountdown -= used;
}

void finishFrameRows(GifFrameRows &rows) {
  GifRowSink &sink = *rows.sink;
  // A finished row resets column to 0, so a positive column means an incomplete row.
  if (rows.row && rows.column > 0 && sink.rowReady) sink.rowReady(sink.context, rows.y, rows.row, rows.column);
}
