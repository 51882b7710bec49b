#include "glimra/app/paint.h"

#include "glimra/app/busy.h"
#include "glimra/app/drawing.h"
#include "glimra/app/draw_from_file.h"
#include "glimra/app/image_forms.h"
#include "glimra/app/image_release.h"
#include "glimra/app/selection.h"
#include "glimra/app/title_and_size.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/current_image.h"
#include "glimra/image/dib_model.h"
#include "glimra/image/gif_reader.h"
#include "glimra/ops/resample.h"

namespace {

bool gifDecodeIsPending() { return imageIsGif && gifDecodePending; }

// Decodes the GIF into imageDib while drawing each finished row; false when
// nothing could be done or the user asked to close meanwhile.
bool decodeGifOntoWindow(HDC dc) {
  auto *pixels = static_cast<BITMAPINFO *>(GlobalLock(imageDib));
  auto *header = static_cast<BITMAPINFO *>(GlobalLock(imageHeader));
  if (!pixels || !header) {
    if (pixels) GlobalUnlock(imageDib);
    if (header) GlobalUnlock(imageHeader);
    return false;
  }
  OFSTRUCT info;
  const HFILE file = OpenFile(fileName, &info, OF_READ);
  if (file == HFILE_ERROR) {
    GlobalUnlock(imageDib);
    GlobalUnlock(imageHeader);
    return false;
  }
  _llseek(file, static_cast<LONG>(fileDataOffset), 0);
  enterBusy(mainWindow);
  decodeGif(file, dibPixels(&pixels->bmiHeader), false, dc, header);
  gifDecodePending = false;
  leaveBusy(mainWindow);
  GlobalUnlock(imageDib);
  GlobalUnlock(imageHeader);
  _lclose(file);
  return !quitRequested;
}

// Runs the dither put off by transformImage, drawing each finished row, and
// installs its result; false when nothing could be done or the user asked to
// close meanwhile.
bool ditherOntoWindow(HDC dc) {
  auto *header = static_cast<BITMAPINFO *>(GlobalLock(imageHeader));
  if (!header) return false;
  enterBusy(mainWindow);
  workDib = resampleDib(imageDib, pendingDither.width, pendingDither.height, pendingDither.palette,
                        pendingDither.colourCount, dc, header);
  installWorkDib();
  leaveBusy(mainWindow);
  pendingDither.colourCount = 0;
  GlobalUnlock(imageHeader);
  return !quitRequested;
}

// After deferred work: the device bitmap for fast paints, and the normal
// title again (which also asks for a normal paint).
void finishDeferredWork() {
  rebuildDeviceBitmap();
  updateTitleAndSize(mainWindow);
}

// Draws the image the way the options and what is held in memory allow;
// answers true when a dither was cut short by a close request, after which
// the image is to be released.
bool drawImage(HWND window, HDC dc) {
  if (imageBitmap && !optDirectDib) {
    blitBitmap(dc, imageBitmap, SRCCOPY);
  } else if (imageDib && gifDecodeIsPending()) {
    if (decodeGifOntoWindow(dc)) finishDeferredWork();
  } else if (imageDib && pendingDither.colourCount != 0) {
    if (ditherOntoWindow(dc)) {
      finishDeferredWork();
    } else if (quitRequested) {
      return true;
    }
  } else if (imageDib) {
    BITMAPINFOHEADER info;
    readDibInfo(imageDib, &info);
    drawDibRows(dc, 0, 0, info.biWidth, info.biHeight, imageDib, SRCCOPY);
  } else if (fileName[0] != '\0') {
    drawFromFile(window, dc, 0, 0);
  }
  return false;
}

}  // namespace

void paintImage(HWND window, HDC dc, int ox, int oy) {
  if (busy || quitRequested) return;
  if (optCleanBackground && gifDecodeIsPending()) {
    RECT outer;
    GetWindowRect(window, &outer);
    const RECT whole = {0, 0, outer.right - outer.left, outer.bottom - outer.top};
    FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  } else {
    SetWindowOrg(dc, ox, oy);
  }
  if (!imageLoaded) {
    drawSelection(dc);
    return;
  }
  HPALETTE previous = SelectPalette(dc, imagePalette, FALSE);
  RealizePalette(dc);
  const bool releaseAfterwards = drawImage(window, dc);
  SelectPalette(dc, previous, FALSE);
  // The palette is out of the context now, so it can be deleted.
  if (releaseAfterwards) releaseImage();
  if (!quitRequested) drawSelection(dc);
}
