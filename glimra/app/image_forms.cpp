#include "glimra/app/image_forms.h"

#include "glimra/app/viewer_state.h"
#include "glimra/image/current_image.h"
#include "glimra/image/device_bitmap.h"

void dropDeviceBitmap() {
  if (imageBitmap) DeleteObject(imageBitmap);
  imageBitmap = nullptr;
}

void rebuildDeviceBitmap() {
  if (optMemoryImage && !optMemoryDibsOnly) imageBitmap = dibToBitmap(imageDib, imagePalette);
}

void installWorkDib() {
  if (!workDib) return;
  GlobalFree(imageDib);
  imageDib = workDib;
  workDib = nullptr;
}
