/*
 * Keeps the device bitmap and the work block in step with imageDib; dropDeviceBitmap comes before
 * rebuildDeviceBitmap, which stores a new handle over the old one.
 */
#include "glimra/app/image_forms.h"

#include "glimra/app/checker_view.h"
#include "glimra/app/current_image.h"
#include "glimra/app/viewer_state.h"
#include "glimra/ops/device_bitmap.h"

void dropDeviceBitmap() {
  if (viewer.imageBitmap) DeleteObject(viewer.imageBitmap);
  viewer.imageBitmap = nullptr;
  dropCheckerView();
}

void rebuildDeviceBitmap() {
  refreshCheckerView();
  if (viewer.optMemoryImage && !viewer.optMemoryDibsOnly)
    viewer.imageBitmap = dibToBitmap(viewer.imageDib, viewer.imagePalette);
}

void installWorkDib() {
  if (!viewer.workDib) return;
  GlobalFree(viewer.imageDib);
  viewer.imageDib = viewer.workDib;
  // Cleared so that the block has one owner, imageDib.
  viewer.workDib = nullptr;
}
