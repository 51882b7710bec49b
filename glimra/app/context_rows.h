// Rows that long work finishes, drawn straight onto a device context as
// they come: a GIF decoded onto the window, a dither drawn as it goes.
// Nothing is drawn while the main window is minimised.
#ifndef GLIMRA_APP_CONTEXT_ROWS_H
#define GLIMRA_APP_CONTEXT_ROWS_H

#include <cstdint>

#include "glimra/image/row_display.h"
#include "glimra/platform/platform.h"

class ContextRows {
 public:
  // header describes the picture the rows belong to; its colour table holds
  // palette indices.
  ContextRows(HDC dc, const BITMAPINFO *header);
  ContextRows(const ContextRows &) = delete;
  ContextRows &operator=(const ContextRows &) = delete;

  const RowDisplay *display() const { return &display_; }

 private:
  static void show(void *context, int y, const uint8_t *row);

  HDC dc_;
  const BITMAPINFO *header_;
  RowDisplay display_;
};

#endif
