#include "glimra/app/edit_commands.h"

#include "glimra/app/image_forms.h"
#include "glimra/app/title_and_size.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/current_image.h"
#include "glimra/image/dib_model.h"
#include "glimra/ops/flip.h"
#include "glimra/ops/mirror.h"
#include "glimra/ops/trim.h"

namespace {

// The header keeps its colour table (indices or colours: the colours did not
// change) and takes the trimmed size.
void copySizeIntoHeader() {
  BITMAPINFOHEADER info;
  readDibInfo(imageDib, &info);
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(imageHeader));
  header->biWidth = info.biWidth;
  header->biHeight = info.biHeight;
  header->biSizeImage = info.biSizeImage;
  header->biCompression = info.biCompression;  // run-length data comes back decoded
  GlobalUnlock(imageHeader);
}

// Runs an operation that changes imageDib in place and keeps its size.
void changeInPlace(HWND window, bool (*operation)(HGLOBAL)) {
  if (!imageDib) return;
  dropDeviceBitmap();
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  operation(imageDib);
  if (imageHeader && imageHeader != imageDib) copySizeIntoHeader();
  SetCursor(previous);
  clearSelection();
  rebuildDeviceBitmap();
  InvalidateRect(window, nullptr, FALSE);
}

}  // namespace

void trimImage(HWND window) {
  if (!imageDib) return;
  const bool headerSetAside = imageHeader == imageDib;
  if (headerSetAside) imageHeader = nullptr;
  dropDeviceBitmap();
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  HGLOBAL trimmed = trimDib(imageDib, &selection);
  SetCursor(previous);
  clearSelection();
  if (trimmed) {
    GlobalFree(imageDib);
    imageDib = trimmed;
    if (!imageHeader) imageHeader = imageDib;
    copySizeIntoHeader();
  } else if (headerSetAside) {
    imageHeader = imageDib;
  }
  rebuildDeviceBitmap();
  updateTitleAndSize(window);
}

void mirrorImage(HWND window) { changeInPlace(window, mirrorDib); }

void flipImage(HWND window) { changeInPlace(window, flipDib); }
