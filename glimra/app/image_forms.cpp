/*
 * Keeps the image's device bitmap and work block in step with imageDib.
 */
#include "glimra/app/image_forms.h"

#include "glimra/app/current_image.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/device_bitmap.h"

void dropDeviceBitmap() {
  if (viewer.imageBitmap) DeleteObject(viewer.imageBitmap);
  viewer.imageBitmap = nullptr;
}

// Overwrites imageBitmap without deleting it, so dropDeviceBitmap must come first.
void rebuildDeviceBitmap() {
  if (viewer.optMemoryImage && !viewer.optMemoryDibsOnly)
    viewer.imageBitmap = dibToBitmap(viewer.imageDib, viewer.imagePalette);
}

void installWorkDib() {
  if (!viewer.workDib) return;
  GlobalFree(viewer.imageDib);
  viewer.imageDib = viewer.workDib;
  // imageDib owns the block now.
  viewer.workDib = nullptr;
}
