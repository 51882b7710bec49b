/*
 * Replaces the viewer's image state while keeping its blocks and palette owned once. imageHeader
 * may be a block of its own or the same block as imageDib, so it is freed separately only when the
 * two differ. A composed frame becomes a DIB first and is then installed through adoptImageDib.
 */
#include "glimra/app/current_image.h"

#include <cstring>

#include "glimra/app/dib_palette.h"
#include "glimra/app/warning.h"

void setFileName(const char *name) {
  std::strncpy(viewer.fileName, name, kFileNameSize - 1);
  // strncpy writes no terminator when it cuts a long name.
  viewer.fileName[kFileNameSize - 1] = '\0';
}

bool setImageHeader(HGLOBAL header) {
  if (viewer.imagePalette) DeleteObject(viewer.imagePalette);
  viewer.imagePalette = nullptr;
  if (viewer.imageHeader && viewer.imageHeader != viewer.imageDib) GlobalFree(viewer.imageHeader);
  viewer.paletteIndexed = false;
  viewer.imageHeader = header;
  viewer.imagePalette = createDibPalette(header);
  if (!viewer.imagePalette) {
    showWarning("CreatePalette() Failed");
    return false;
  }
  auto *info = static_cast<BITMAPINFOHEADER *>(GlobalLock(header));
  if (info->biBitCount != 24) {
    viewer.paletteIndexed = true;
    // This overwrites the colours, so the palette must have been built from them already.
    indexColourTable(info);
  }
  GlobalUnlock(header);
  viewer.imageLoaded = true;
  return true;
}

void adoptImageDib(HGLOBAL dib) {
  if (viewer.imageHeader && viewer.imageHeader != viewer.imageDib) GlobalFree(viewer.imageHeader);
  if (viewer.imageDib) GlobalFree(viewer.imageDib);
  if (viewer.imagePalette) DeleteObject(viewer.imagePalette);
  viewer.imageDib = dib;
  viewer.imageHeader = dib;
  viewer.paletteIndexed = false;
  viewer.imagePalette = createDibPalette(dib);
}

bool adoptComposedFrame(const GifComposition &frame, const Backdrop &backdrop) {
  int transparentIndex = -1;
  HGLOBAL dib = indexCanvas(frame, &transparentIndex);
  if (!dib) dib = flattenCanvas(frame, backdrop);
  // Nothing in the viewer has changed yet, so the old image survives a failure.
  if (!dib) return false;
  adoptImageDib(dib);
  viewer.transparentIndex = static_cast<int16_t>(transparentIndex);
  viewer.imageLoaded = true;
  return true;
}
