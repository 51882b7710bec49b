/*
 * Moves pictures and palettes between the viewer's state and the clipboard. Copying only announces
 * formats; the data is made later, in renderFormat, from the image current then. Pasting checks a
 * DIB block first, then releases the current image and copies the clipboard's data while the
 * clipboard is still open. The paste helpers signal failure by leaving viewer.imageDib null, which
 * pasteFromClipboard tests afterwards.
 */
#include "glimra/app/clipboard_commands.h"

#include "glimra/app/clipboard_copies.h"
#include "glimra/app/clipboard_render.h"
#include "glimra/app/current_image.h"
#include "glimra/app/dib_palette.h"
#include "glimra/app/image_forms.h"
#include "glimra/app/image_release.h"
#include "glimra/app/picture_ceiling.h"
#include "glimra/app/title_and_size.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/warning.h"
#include "glimra/image/dib_model.h"
#include "glimra/ops/device_bitmap.h"

namespace {

// The last only for a picture with a transparent colour.
constexpr UINT kOfferedFormats[] = {CF_DIB, CF_BITMAP, CF_PALETTE, CF_DIBV5};

// The DIB formats are global memory blocks, while a bitmap or palette is a GDI object, so each
// needs its own way of being freed.
void freeRendering(UINT format, HANDLE data) {
  if (format == CF_DIB || format == CF_DIBV5) {
    GlobalFree(static_cast<HGLOBAL>(data));
  } else {
    DeleteObject(static_cast<HGDIOBJ>(data));
  }
}

// A block from another program is outside input: its header must describe
// a picture that the block holds.
bool isUsableDib(HGLOBAL block) {
  const DWORD size = GlobalSize(block);
  if (size < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER header;
  readDibInfo(block, &header);
  if (!dibHeaderIsUsable(header) || !dibBitCountIsKnown(header.biBitCount)) return false;
  // Plain rows may leave the image size 0: they are counted from the header.
  if (header.biCompression == BI_RGB) return decodedBlockBytes(header) <= size;
  // The sum is made in 64 bits so that a huge biSizeImage cannot wrap round and pass. A 40-byte
  // header, 1024 bytes of colours and 5000 of image need a block of at least 6064 bytes.
  return uint64_t{header.biSize} + dibColorTableSize(&header) + header.biSizeImage <= size;
}

// The image is now a pasted one: the file it may have come from is gone.
void becomePasted(HWND window) {
  viewer.imageLoaded = true;
  viewer.imageIsGif = false;
  viewer.fileDataOffset = 0;
  setFileName(kClipboardName);
  // Header and pixels are now one block, so code that frees imageHeader must first compare it with
  // imageDib.
  viewer.imageHeader = viewer.imageDib;
  updateTitleAndSize(window);
}

void pasteDib(HWND window, HGLOBAL dib, HPALETTE palette) {
  releaseImage();
  viewer.imageDib = copyGlobalBlock(dib);
  if (!viewer.imageDib) return;
  viewer.imagePalette = palette ? copyPalette(palette) : createDibPalette(viewer.imageDib);
  becomePasted(window);
}

void pasteBitmap(HWND window, HBITMAP bitmap, HPALETTE palette) {
  releaseImage();
  viewer.imagePalette = palette ? copyPalette(palette) : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  viewer.imageDib = bitmapToDib(bitmap, BI_RGB, 0, viewer.imagePalette);
  if (!viewer.imageDib) return;
  rebuildDeviceBitmap();
  becomePasted(window);
}

}  // namespace

int16_t copyToClipboard(HWND window) {
  if (!viewer.imageLoaded || !OpenClipboard(window)) return 0;
  EmptyClipboard();
  for (UINT format : kOfferedFormats) {
    // Null data promises the format for delayed rendering; Windows asks for it with
    // WM_RENDERFORMAT.
    if (format != CF_DIBV5 || viewer.transparentIndex >= 0) SetClipboardData(format, nullptr);
  }
  CloseClipboard();
  return 1;
}

void renderFormat(UINT format) {
  HANDLE data = renderClipboardFormat(format);
  // Once SetClipboardData succeeds the system owns the handle, so it is freed here only on
  // failure.
  if (data && !SetClipboardData(format, data)) freeRendering(format, data);
}

void renderAllFormats() {
  for (UINT format : kOfferedFormats) renderFormat(format);
}

void pasteFromClipboard(HWND window) {
  const bool hasDib = IsClipboardFormatAvailable(CF_DIB);
  if (!OpenClipboard(window)) return;
  HANDLE picture = GetClipboardData(hasDib ? CF_DIB : CF_BITMAP);
  auto palette = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
  if (!picture) {
    CloseClipboard();
    return;
  }
  // This check must come before pasteDib, whose first step releases the current image.
  if (hasDib && !isUsableDib(static_cast<HGLOBAL>(picture))) {
    CloseClipboard();
    showWarning("Unable to read image description");
    return;
  }
  if (hasDib) {
    pasteDib(window, static_cast<HGLOBAL>(picture), palette);
  } else {
    pasteBitmap(window, static_cast<HBITMAP>(picture), palette);
  }
  CloseClipboard();
  // The old image is already gone here, so a failed copy leaves the viewer with no image at all.
  if (!viewer.imageDib) {
    viewer.imageLoaded = false;
    showWarning("No Memory Available!");
  }
}

void pastePaletteFromClipboard() {
  if (!OpenClipboard(viewer.mainWindow)) return;
  HPALETTE copy = copyPalette(static_cast<HPALETTE>(GetClipboardData(CF_PALETTE)));
  if (copy) {
    if (viewer.imagePalette) DeleteObject(viewer.imagePalette);
    viewer.imagePalette = copy;
    // The device bitmap was made with the old palette, so it is built again from imageDib through
    // the new one.
    if (viewer.imageBitmap) {
      dropDeviceBitmap();
      if (viewer.imageDib) viewer.imageBitmap = dibToBitmap(viewer.imageDib, copy);
    }
  }
  CloseClipboard();
}

bool clipboardHasPicture() { return IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP); }

bool clipboardHasPalette() { return IsClipboardFormatAvailable(CF_PALETTE); }
