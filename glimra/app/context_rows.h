// Rows that long work finishes, drawn straight onto a device context as
// they come: a GIF decoded onto the window, a dither drawn as it goes.
// Rows of a picture held whole are drawn in bands: the rows finished since
// the last band, whenever the percentage done (shown in the title) is about
// to change, and the rest at the end; so the window shows every finished row
// by each new percentage, in a hundred draws instead of one per row.
// Nothing is drawn while the main window is minimised.
#ifndef GLIMRA_APP_CONTEXT_ROWS_H
#define GLIMRA_APP_CONTEXT_ROWS_H

#include <cstdint>
#include <vector>

#include "glimra/image/row_display.h"
#include "glimra/platform/platform.h"

class ContextRows {
 public:
  // header describes the picture the rows belong to; its colour table holds
  // palette indices. picture: the whole picture's rows, bottom-up, which
  // the finished rows are part of; null when each row comes in a buffer of
  // its own, and is then drawn at once.
  ContextRows(HDC dc, const BITMAPINFO *header, const uint8_t *picture = nullptr);
  // Draws the finished rows not drawn yet.
  ~ContextRows();
  ContextRows(const ContextRows &) = delete;
  ContextRows &operator=(const ContextRows &) = delete;

  const RowDisplay *display() const { return &display_; }

 private:
  static void show(void *context, int y, const uint8_t *row);
  // Draws rows y to y + count - 1 (from the top), whose bottom row starts
  // at bits.
  void draw(int y, int count, const uint8_t *bits) const;
  // Draws every run of finished rows not drawn yet.
  void drawBands();

  HDC dc_;
  const BITMAPINFO *header_;
  const uint8_t *picture_;
  RowDisplay display_;
  std::vector<uint8_t> waiting_;  // per row: finished, not yet drawn
  int firstWaiting_;
  int lastWaiting_;
  int rowsShown_ = 0;
  int percentage_ = 0;  // of the rows shown
};

#endif
