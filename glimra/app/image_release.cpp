#include "glimra/app/image_release.h"

#include "glimra/app/viewer_state.h"
#include "glimra/image/current_image.h"

void releaseImage() {
  if (imagePalette) DeleteObject(imagePalette);
  if (imageBitmap) DeleteObject(imageBitmap);
  if (imageHeader && imageHeader != imageDib) GlobalFree(imageHeader);
  if (imageDib) GlobalFree(imageDib);
  if (workDib) GlobalFree(workDib);
  paletteIndexed = false;
  imageLoaded = false;
  imagePalette = nullptr;
  imageDib = nullptr;
  imageBitmap = nullptr;
  imageHeader = nullptr;
  workDib = nullptr;
  // Deferred work belongs to the image it was asked for, never to the next.
  gifDecodePending = false;
  pendingDither = {};
  clearSelection();
}
