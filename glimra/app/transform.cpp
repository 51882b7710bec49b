#include "glimra/app/transform.h"

#include "glimra/app/busy.h"
#include "glimra/app/current_image.h"
#include "glimra/app/image_forms.h"
#include "glimra/app/image_release.h"
#include "glimra/app/title_and_size.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/viewer_work.h"
#include "glimra/app/warning.h"
#include "glimra/image/dib_model.h"
#include "glimra/ops/resample.h"
#include "glimra/ops/transform_size.h"

namespace {

// Describes the result: a header of the target palette's colours for a
// dither; otherwise the existing separate header takes the new size. False
// when the new header cannot be had.
bool describeResult(int32_t width, int32_t height, const RGBQUAD *palette, int colourCount) {
  if (!palette) {
    auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(viewer.imageHeader));
    header->biWidth = width;
    header->biHeight = height;
    GlobalUnlock(viewer.imageHeader);
    return true;
  }
  HGLOBAL header = makeHeaderBlock(width, height, palette, colourCount);
  if (!header) return false;
  // A palette that cannot be made is reported there; the dither goes on.
  setImageHeader(header);
  return true;
}

// The header follows the new pixels: it is the image itself, or a separate
// block whose image size is brought up to date.
void completeHeader() {
  if (!viewer.imageHeader) {
    viewer.imageHeader = viewer.imageDib;
    return;
  }
  BITMAPINFOHEADER info;
  readDibInfo(viewer.imageDib, &info);
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(viewer.imageHeader));
  header->biSizeImage = info.biSizeImage;
  header->biCompression = info.biCompression;  // run-length data comes back decoded
  GlobalUnlock(viewer.imageHeader);
}

// No room for the result: the old image stays, described as it is again (the
// header already carries the new size, or the target's colours: a dither
// installed the target's header even when the image described itself), with
// a true title, and the user is told.
void keepOldImage(HWND window, const BITMAPINFOHEADER &source, bool headerIsImage, const RGBQUAD *palette) {
  if (palette) {
    const auto *image = static_cast<const BITMAPINFOHEADER *>(GlobalLock(viewer.imageDib));
    HGLOBAL own = makeHeaderBlock(
        source.biWidth, source.biHeight,
        reinterpret_cast<const RGBQUAD *>(reinterpret_cast<const BYTE *>(image) + image->biSize), dibColorCount(image));
    GlobalUnlock(viewer.imageDib);
    if (own) setImageHeader(own);
  } else if (headerIsImage) {
    viewer.imageHeader = viewer.imageDib;
  } else {
    auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(viewer.imageHeader));
    header->biWidth = source.biWidth;
    header->biHeight = source.biHeight;
    GlobalUnlock(viewer.imageHeader);
  }
  viewer.imageLoaded = true;
  rebuildDeviceBitmap();
  updateTitleAndSize(window);
  showWarning("No Memory Available!");
}

}  // namespace

void transformImage(HWND window, int factor, bool shrink, int32_t width, int32_t height, const RGBQUAD *palette,
                    int colourCount) {
  if (!viewer.imageDib) return;
  BITMAPINFOHEADER source;
  readDibInfo(viewer.imageDib, &source);
  if (!transformSize(source.biWidth, source.biHeight, factor, shrink, viewer.optResizeToScale, &width, &height)) {
    // A shrink below one pixel leaves the image as it is, silently; only a
    // growth can pass the largest side.
    if (factor > 1 && !shrink) showWarning("Resized picture would pass %d pixels a side", maxTransformSide);
    return;
  }
  dropDeviceBitmap();
  // A dither's colours are its palette's: the transparent colour is gone.
  if (palette) viewer.transparentIndex = -1;

  // A header that is the image itself must not change before the image is
  // read; it is set aside and becomes the new image's own header.
  const bool headerIsImage = !viewer.imageHeader || viewer.imageHeader == viewer.imageDib;
  if (headerIsImage && !palette) {
    viewer.imageHeader = nullptr;
  } else if (!describeResult(width, height, palette, colourCount)) {
    showWarning("No Memory Available!");
    return;
  }
  if (viewer.imageHeader && factor != 1) updateTitleAndSize(window);

  if (palette && viewer.optDecodeToScreen) {
    viewer.pendingDither = {static_cast<int16_t>(colourCount), palette, width, height};
    viewer.imageLoaded = true;
    InvalidateRect(viewer.mainWindow, nullptr, viewer.optCleanBackground);
    return;
  }
  HCURSOR previousCursor = palette ? nullptr : SetCursor(LoadCursor(nullptr, IDC_WAIT));

  viewer.imageLoaded = false;
  enterBusy(window);
  viewer.workDib = resampleDib(viewer.imageDib, width, height, palette, colourCount, nullptr,
                               viewer.optShadowDither, viewerWork());
  leaveBusy(window);
  const bool noResult = !viewer.workDib;
  installWorkDib();
  if (viewer.quitRequested) {
    releaseImage();
    InvalidateRect(window, nullptr, TRUE);
    if (!palette) SetCursor(previousCursor);
    return;
  }
  if (noResult) {
    if (!palette) SetCursor(previousCursor);
    keepOldImage(window, source, headerIsImage, palette);
    return;
  }
  viewer.imageLoaded = true;
  completeHeader();
  rebuildDeviceBitmap();
  if (palette || headerIsImage)
    updateTitleAndSize(window);
  else
    updateTitle(window);
  if (!palette) SetCursor(previousCursor);
}
