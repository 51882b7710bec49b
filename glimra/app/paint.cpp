#include "glimra/app/paint.h"

#include "glimra/app/busy.h"
#include "glimra/app/checker_view.h"
#include "glimra/app/context_rows.h"
#include "glimra/app/current_image.h"
#include "glimra/app/draw_from_file.h"
#include "glimra/app/drawing.h"
#include "glimra/app/early_decode.h"
#include "glimra/app/gif_reader.h"
#include "glimra/app/image_forms.h"
#include "glimra/app/image_release.h"
#include "glimra/app/playback.h"
#include "glimra/app/selection.h"
#include "glimra/app/title_and_size.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/viewer_work.h"
#include "glimra/image/dib_model.h"
#include "glimra/ops/resample.h"

namespace {

bool gifDecodeIsPending() { return viewer.imageIsGif && viewer.gifDecodePending; }

// Decodes the GIF into imageDib while drawing each finished row; false when
// nothing could be done or the user asked to close meanwhile.
bool decodeGifOntoWindow(HDC dc) {
  auto *pixels = static_cast<BITMAPINFO *>(GlobalLock(viewer.imageDib));
  auto *header = static_cast<BITMAPINFO *>(GlobalLock(viewer.imageHeader));
  if (!pixels || !header) {
    if (pixels) GlobalUnlock(viewer.imageDib);
    if (header) GlobalUnlock(viewer.imageHeader);
    return false;
  }
  // The GIF the viewer was started with may be decoding already.
  if (earlyDecodeMatches(viewer.fileName, header->bmiHeader)) {
    enterBusy(viewer.mainWindow);
    finishEarlyDecode(dc, header, dibPixels(&pixels->bmiHeader), viewerWork());
  } else {
    OFSTRUCT info;
    const HFILE file = OpenFile(viewer.fileName, &info, OF_READ);
    if (file == HFILE_ERROR) {
      GlobalUnlock(viewer.imageDib);
      GlobalUnlock(viewer.imageHeader);
      return false;
    }
    enterBusy(viewer.mainWindow);
    decodeGif(file, dibPixels(&pixels->bmiHeader), false, dc, header, viewerWork());
    _lclose(file);
  }
  viewer.gifDecodePending = false;
  leaveBusy(viewer.mainWindow);
  GlobalUnlock(viewer.imageDib);
  GlobalUnlock(viewer.imageHeader);
  return !viewer.quitRequested;
}

// Runs the dither put off by transformImage, drawing each finished row, and
// installs its result; false when nothing could be done or the user asked to
// close meanwhile.
bool ditherOntoWindow(HDC dc) {
  auto *header = static_cast<BITMAPINFO *>(GlobalLock(viewer.imageHeader));
  if (!header) return false;
  enterBusy(viewer.mainWindow);
  const PendingDither &dither = viewer.pendingDither;
  const ContextRows drawn(dc, header);
  viewer.workDib = resampleDib(viewer.imageDib, dither.width, dither.height, dither.palette, dither.colourCount,
                               drawn.display(), viewer.optShadowDither, viewerWork());
  installWorkDib();
  leaveBusy(viewer.mainWindow);
  viewer.pendingDither.colourCount = 0;
  GlobalUnlock(viewer.imageHeader);
  return !viewer.quitRequested;
}

// After deferred work: the last rows shown at once, a GIF's frames set to
// play, the normal title again (it also asks for a normal paint), then the
// device bitmap for fast paints, which takes a while for a big picture.
void finishDeferredWork(bool gifDecoded) {
  GdiFlush();
  if (gifDecoded) startPlayback(viewer.mainWindow);
  updateTitleAndSize(viewer.mainWindow);
  MSG message;
  PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);  // the desktop shows the title; nothing is dispatched
  rebuildDeviceBitmap();
}

// Draws the image the way the options and what is held in memory allow;
// answers true when a dither was cut short by a close request, after which
// the image is to be released.
bool drawImage(HWND window, HDC dc) {
  const bool workPending = gifDecodeIsPending() || viewer.pendingDither.colourCount != 0;
  if (!workPending && drawCheckerView(dc)) {
    // Transparent pixels on the checkerboard, or a GIF's frame.
  } else if (viewer.imageBitmap && !viewer.optDirectDib) {
    blitBitmap(dc, viewer.imageBitmap, SRCCOPY);
  } else if (viewer.imageDib && gifDecodeIsPending()) {
    if (decodeGifOntoWindow(dc)) finishDeferredWork(true);
  } else if (viewer.imageDib && viewer.pendingDither.colourCount != 0) {
    if (ditherOntoWindow(dc)) {
      finishDeferredWork(false);
    } else if (viewer.quitRequested) {
      return true;
    }
  } else if (viewer.imageDib) {
    BITMAPINFOHEADER info;
    readDibInfo(viewer.imageDib, &info);
    drawDibRows(dc, 0, 0, info.biWidth, info.biHeight, viewer.imageDib, SRCCOPY);
  } else if (viewer.fileName[0] != '\0') {
    drawFromFile(window, dc, 0, 0);
  }
  return false;
}

}  // namespace

void paintImage(HWND window, HDC dc, int ox, int oy) {
  if (viewer.busy || viewer.quitRequested) return;
  if (viewer.optCleanBackground && gifDecodeIsPending()) {
    RECT outer;
    GetWindowRect(window, &outer);
    const RECT whole = {0, 0, outer.right - outer.left, outer.bottom - outer.top};
    FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  } else {
    SetWindowOrg(dc, ox, oy);
  }
  if (!viewer.imageLoaded) {
    drawSelection(dc);
    return;
  }
  HPALETTE previous = SelectPalette(dc, viewer.imagePalette, FALSE);
  RealizePalette(dc);
  const bool releaseAfterwards = drawImage(window, dc);
  SelectPalette(dc, previous, FALSE);
  // The palette is out of the context now, so it can be deleted.
  if (releaseAfterwards) releaseImage();
  if (!viewer.quitRequested) drawSelection(dc);
}
