/*
 * Receives finished rows through the show callback and draws them on a device context. Without a
 * whole picture each row is drawn on arrival. Otherwise rows are only marked in waiting_, and
 * drawBands draws the marked runs when the percentage changes or the object is destroyed. The
 * context, header and picture are borrowed and must outlive the object.
 */
#include "glimra/app/context_rows.h"

#include "glimra/app/viewer_state.h"
#include "glimra/image/dib_model.h"

ContextRows::ContextRows(HDC dc, const BITMAPINFO *header, const uint8_t *picture)
    : dc_(dc),
      header_(header),
      picture_(picture),
      display_{this, show},
      firstWaiting_(header->bmiHeader.biHeight),
      lastWaiting_(-1) {
  if (picture_) waiting_.assign(static_cast<size_t>(header->bmiHeader.biHeight), 0);
}

ContextRows::~ContextRows() {
  if (picture_) drawBands();
}

void ContextRows::draw(int y, int count, const uint8_t *bits) const {
  const LONG width = header_->bmiHeader.biWidth;
  const LONG height = header_->bmiHeader.biHeight;
  const RECT band = {0, y, width, y + count};
  if (!RectVisible(dc_, &band)) return;
  if (viewer.mainWindow && IsIconic(viewer.mainWindow)) return;
  // Scans count from the bottom: in a picture 100 rows high, rows 10 to 14 start at scan 85.
  SetDIBitsToDevice(dc_, 0, 0, width, height, 0, 0, static_cast<UINT>(height - y - count), static_cast<UINT>(count),
                    bits, header_, DIB_PAL_COLORS);
}

// Rows may finish out of order, so gaps are skipped: with 3, 4 and 7 waiting, one draw covers 3 to
// 4 and another covers 7.
void ContextRows::drawBands() {
  const LONG height = header_->bmiHeader.biHeight;
  const uint32_t stride = rowStride(header_->bmiHeader.biWidth, header_->bmiHeader.biBitCount);
  for (int y = firstWaiting_; y <= lastWaiting_;) {
    if (!waiting_[static_cast<size_t>(y)]) {
      ++y;
      continue;
    }
    int end = y;
    while (end <= lastWaiting_ && waiting_[static_cast<size_t>(end)]) waiting_[static_cast<size_t>(end++)] = 0;
    draw(y, end - y, picture_ + static_cast<size_t>(height - end) * stride);
    y = end;
  }
  firstWaiting_ = static_cast<int>(height);
  lastWaiting_ = -1;
}

void ContextRows::show(void *context, int y, const uint8_t *row) {
  auto &rows = *static_cast<ContextRows *>(context);
  if (!rows.picture_) {
    rows.draw(y, 1, row);
    return;
  }
  rows.waiting_[static_cast<size_t>(y)] = 1;
  if (y < rows.firstWaiting_) rows.firstWaiting_ = y;
  if (y > rows.lastWaiting_) rows.lastWaiting_ = y;
  // The work counts this row done next, as the title's percentage does.
  const int percentage = static_cast<int>(static_cast<int64_t>(++rows.rowsShown_) * 100 / rows.header_->bmiHeader.biHeight);
  // With 200 rows the first gives 0 percent and only waits; the second gives 1 and draws both.
  if (percentage != rows.percentage_) {
    rows.percentage_ = percentage;
    rows.drawBands();
  }
}
