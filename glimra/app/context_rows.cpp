#include "glimra/app/context_rows.h"

#include "glimra/app/viewer_state.h"

ContextRows::ContextRows(HDC dc, const BITMAPINFO *header) : dc_(dc), header_(header), display_{this, show} {}

void ContextRows::show(void *context, int y, const uint8_t *row) {
  const auto &rows = *static_cast<const ContextRows *>(context);
  const LONG width = rows.header_->bmiHeader.biWidth;
  const LONG height = rows.header_->bmiHeader.biHeight;
  const RECT line = {0, y, width, y + 1};
  if (!RectVisible(rows.dc_, &line)) return;
  if (viewer.mainWindow && IsIconic(viewer.mainWindow)) return;
  SetDIBitsToDevice(rows.dc_, 0, 0, width, height, 0, 0, static_cast<UINT>(height - y - 1), 1, row, rows.header_,
                    DIB_PAL_COLORS);
}
