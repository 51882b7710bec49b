/*
 * Edits the image held in memory and brings everything derived from it back in step. Each command
 * drops the device bitmap, works on the DIB, copies changed facts into a separate header, clears
 * the selection and rebuilds the device bitmap. Mirror and flip share one path, as they keep the
 * size; trim gets a new block and must also move ownership and resize the window. An image without
 * a DIB in memory is left alone.
 */
#include "glimra/app/edit_commands.h"

#include "glimra/app/current_image.h"
#include "glimra/app/image_forms.h"
#include "glimra/app/title_and_size.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/viewer_work.h"
#include "glimra/image/dib_model.h"
#include "glimra/ops/flip.h"
#include "glimra/ops/mirror.h"
#include "glimra/ops/trim.h"

namespace {

// The header keeps its colour table (indices or colours: the colours did not
// change) and takes the trimmed size.
void copySizeIntoHeader() {
  BITMAPINFOHEADER info;
  readDibInfo(viewer.imageDib, &info);
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(viewer.imageHeader));
  header->biWidth = info.biWidth;
  header->biHeight = info.biHeight;
  header->biSizeImage = info.biSizeImage;
  header->biCompression = info.biCompression;  // run-length data comes back decoded
  GlobalUnlock(viewer.imageHeader);
}

// Runs an operation that changes imageDib in place and keeps its size.
void changeInPlace(HWND window, bool (*operation)(HGLOBAL)) {
  if (!viewer.imageDib) return;
  dropDeviceBitmap();
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  operation(viewer.imageDib);
  // Needed although width and height stay the same, since the operation may have changed the
  // compression and the byte size.
  if (viewer.imageHeader && viewer.imageHeader != viewer.imageDib) copySizeIntoHeader();
  updateTitle(window);
  SetCursor(previous);
  clearSelection();
  rebuildDeviceBitmap();
  InvalidateRect(window, nullptr, FALSE);
}

}  // namespace

void trimImage(HWND window) {
  if (!viewer.imageDib) return;
  const bool headerSetAside = viewer.imageHeader == viewer.imageDib;
  // A header that is the image block itself is detached while that block may be replaced, so that
  // no pointer to freed memory remains.
  if (headerSetAside) viewer.imageHeader = nullptr;
  dropDeviceBitmap();
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  HGLOBAL trimmed = trimDib(viewer.imageDib, &viewer.selection, viewerWork());
  SetCursor(previous);
  clearSelection();
  if (trimmed) {
    // The old block is freed only once its replacement exists; when trimming fails, imageDib is
    // still whole.
    GlobalFree(viewer.imageDib);
    viewer.imageDib = trimmed;
    // Still null only if it was set aside above, so the header and the image are one block again.
    // A separate header is kept and just takes the new size.
    if (!viewer.imageHeader) viewer.imageHeader = viewer.imageDib;
    copySizeIntoHeader();
  } else if (headerSetAside) {
    viewer.imageHeader = viewer.imageDib;
  }
  rebuildDeviceBitmap();
  updateTitleAndSize(window);
}

void mirrorImage(HWND window) { changeInPlace(window, mirrorDib); }

void flipImage(HWND window) { changeInPlace(window, flipDib); }
