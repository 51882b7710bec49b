#include "glimra/app/clipboard_render.h"

#include "glimra/app/clipboard_copies.h"
#include "glimra/app/image_file.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/viewer_work.h"
#include "glimra/image/dib_model.h"
#include "glimra/ops/composed_picture.h"
#include "glimra/ops/device_bitmap.h"

namespace {

RECT selectionArea() {
  const SelectionRect &s = viewer.selection;
  return RECT{s.left, s.top, s.right, s.bottom};
}

// The whole image of the file with its pixels there: a GIF is decoded now
// (busy meanwhile), not put off to a paint that a clipboard copy never gets.
HGLOBAL loadWholeImage() {
  viewer.busy = true;
  HGLOBAL block = loadImage(viewer.fileName, true, viewerWork());
  viewer.busy = false;
  return block;
}

// The whole picture as a new device bitmap; an image drawn from its file is
// loaded into imageDib on the way, so it is read only once.
HBITMAP wholeBitmap() {
  if (viewer.imageBitmap) return copyBitmap(viewer.imageBitmap);
  if (!viewer.imageDib && viewer.fileName[0] != '\0') {
    viewer.imageDib = loadWholeImage();
    if (viewer.imageDib) viewer.gifDecodePending = false;
  }
  return viewer.imageDib ? dibToBitmap(viewer.imageDib, viewer.imagePalette) : nullptr;
}

HBITMAP renderBitmap() {
  if (viewer.imageBitmap && !selectionIsEmpty()) return cropBitmap(viewer.imageBitmap, selectionArea());
  HBITMAP whole = wholeBitmap();
  if (!whole || selectionIsEmpty()) return whole;
  HBITMAP crop = cropBitmap(whole, selectionArea());
  DeleteObject(whole);
  return crop;
}

// The image's own bit count (1, 4, 8 or 24), so that a selection of an
// indexed image stays indexed through the true-colour device bitmap.
int imageBitCount() {
  BITMAPINFOHEADER header;
  if (!readDibInfo(viewer.imageHeader, &header) || !dibBitCountIsKnown(header.biBitCount)) return 0;
  return header.biBitCount;
}

HGLOBAL renderDib() {
  if (!selectionIsEmpty()) {
    HBITMAP crop = renderBitmap();
    if (!crop) return nullptr;
    HGLOBAL dib = bitmapToDib(crop, BI_RGB, imageBitCount(), viewer.imagePalette);
    DeleteObject(crop);
    return dib;
  }
  if (viewer.imageDib) return copyGlobalBlock(viewer.imageDib);
  if (viewer.imageBitmap) return bitmapToDib(viewer.imageBitmap, BI_RGB, imageBitCount(), viewer.imagePalette);
  return viewer.fileName[0] != '\0' ? loadWholeImage() : nullptr;
}

// The picture or its selection with each pixel's opacity, for a picture
// with a transparent colour.
HGLOBAL renderOpacity() {
  if (viewer.transparentIndex < 0 || !viewer.imageDib) return nullptr;
  BITMAPINFOHEADER header;
  readDibInfo(viewer.imageDib, &header);
  const RECT whole = {0, 0, header.biWidth, header.biHeight};
  return withOpacity(viewer.imageDib, viewer.transparentIndex, selectionIsEmpty() ? whole : selectionArea());
}

}  // namespace

HANDLE renderClipboardFormat(UINT format) {
  if (!viewer.imageLoaded) return nullptr;
  switch (format) {
    case CF_PALETTE:
      return copyPalette(viewer.imagePalette);
    case CF_BITMAP:
      return renderBitmap();
    case CF_DIB:
      return renderDib();
    case CF_DIBV5:
      return renderOpacity();
    default:
      return nullptr;
  }
}
