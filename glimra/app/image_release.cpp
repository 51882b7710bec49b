/*
 * Empties the viewer of its image: releaseImage frees what the record owns and clears the handles,
 * and resetViewerState calls it before overwriting the whole state.
 */
#include "glimra/app/image_release.h"

#include "glimra/app/current_image.h"
#include "glimra/app/playback.h"
#include "glimra/app/viewer_state.h"

void releaseImage() {
  endPlayback();
  if (viewer.imagePalette) DeleteObject(viewer.imagePalette);
  if (viewer.imageBitmap) DeleteObject(viewer.imageBitmap);
  // One block can serve as both header and image; the test keeps it from being freed twice.
  if (viewer.imageHeader && viewer.imageHeader != viewer.imageDib) GlobalFree(viewer.imageHeader);
  if (viewer.imageDib) GlobalFree(viewer.imageDib);
  if (viewer.workDib) GlobalFree(viewer.workDib);
  viewer.paletteIndexed = false;
  viewer.imageLoaded = false;
  viewer.imagePalette = nullptr;
  viewer.imageDib = nullptr;
  viewer.imageBitmap = nullptr;
  viewer.imageHeader = nullptr;
  viewer.workDib = nullptr;
  viewer.transparentIndex = -1;
  // Deferred work belongs to the image it was asked for, never to the next.
  viewer.gifDecodePending = false;
  viewer.pendingDither = {};
  clearSelection();
}

void resetViewerState() {
  releaseImage();
  // The kept drop handle would be lost with the old state.
  if (viewer.droppedDuringWork) DragFinish(viewer.droppedDuringWork);
  viewer = ViewerState{};
}
