/*
 * Keeps the flattened copy in viewer.checkerView in step with imageDib. A refresh drops the old
 * copy before building the next, so the two are not held together. A null checkerView means there
 * is none: drawing then answers false and shownPicture falls back to imageDib.
 */
#include "glimra/app/checker_view.h"

#include <algorithm>

#include "glimra/app/viewer_state.h"
#include "glimra/image/dib_model.h"
#include "glimra/ops/composed_picture.h"

void dropCheckerView() {
  if (viewer.playback || !viewer.checkerView) return;
  GlobalFree(viewer.checkerView);
  viewer.checkerView = nullptr;
}

void refreshCheckerView() {
  if (viewer.playback) return;
  dropCheckerView();
  if (viewer.transparentIndex >= 0 && viewer.imageDib) {
    viewer.checkerView = flattenTransparentColour(viewer.imageDib, viewer.transparentIndex, kCheckerboard);
  }
}

bool drawCheckerView(HDC dc) {
  auto *info = static_cast<BITMAPINFO *>(GlobalLock(viewer.checkerView));
  if (!info) return false;
  const int width = info->bmiHeader.biWidth;
  const int height = info->bmiHeader.biHeight;
  RECT clip;
  GetClipBox(dc, &clip);
  // Only the rows the paint needs are converted for the device.
  const int top = std::clamp<int>(clip.top, 0, height);
  const int bottom = std::clamp<int>(clip.bottom, 0, height);
  if (top < bottom) {
    // Rows are stored bottom-up, so scans count from the bottom: with height 100 and a clip from
    // 30 to 80, firstScan is 20 and 50 rows are converted.
    const auto firstScan = static_cast<UINT>(height - bottom);
    const BYTE *rows = dibPixels(&info->bmiHeader) + static_cast<size_t>(firstScan) * rowStride(width, 24);
    SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, firstScan, static_cast<UINT>(bottom - top), rows, info,
                      DIB_RGB_COLORS);
  }
  GlobalUnlock(viewer.checkerView);
  return true;
}

HGLOBAL shownPicture() { return viewer.checkerView ? viewer.checkerView : viewer.imageDib; }
