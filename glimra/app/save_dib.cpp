#include "glimra/app/save_dib.h"

#include <cstring>

#include "glimra/app/clipboard_render.h"
#include "glimra/app/current_image.h"
#include "glimra/app/dib_palette.h"
#include "glimra/app/image_forms.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/dib_model.h"
#include "glimra/ops/device_bitmap.h"

namespace {

bool hasFormat(HGLOBAL block, uint32_t compression, int bitCount) {
  BITMAPINFOHEADER header;
  return readDibInfo(block, &header) && header.biCompression == compression && header.biBitCount == bitCount;
}

// A new header block: the block's header and colour table.
HGLOBAL headerBlockOf(HGLOBAL dib) {
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
  const DWORD size = header->biSize + dibColorTableSize(header);
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (block) std::memcpy(GlobalLock(block), header, size);
  GlobalUnlock(block);
  GlobalUnlock(dib);
  return block;
}

// Keeps the header, palette and device bitmap describing what imageDib now
// holds: a later Save, paint or copy must not read the old format's header.
void describeNewDib(HGLOBAL oldDib) {
  if (!viewer.imageHeader || viewer.imageHeader == oldDib) {
    viewer.imageHeader = viewer.imageDib;
    if (HPALETTE palette = createDibPalette(viewer.imageDib)) {
      if (viewer.imagePalette) DeleteObject(viewer.imagePalette);
      viewer.imagePalette = palette;
    }
  } else if (HGLOBAL header = headerBlockOf(viewer.imageDib)) {
    setImageHeader(header);
  }
  dropDeviceBitmap();
  rebuildDeviceBitmap();
}

void adopt(HGLOBAL dib) {
  if (!dib) return;
  HGLOBAL old = viewer.imageDib;
  viewer.imageDib = dib;
  describeNewDib(old);
  if (old) GlobalFree(old);
}

// The image converted through a device bitmap: imageDib's own when it is in
// memory (the whole image), else the one rendered for the clipboard.
HGLOBAL converted(uint32_t compression, int bitCount) {
  if (viewer.imageBitmap) return bitmapToDib(viewer.imageBitmap, compression, bitCount, viewer.imagePalette);
  if (viewer.imageDib) {
    HBITMAP whole = dibToBitmap(viewer.imageDib, viewer.imagePalette);
    HGLOBAL dib = bitmapToDib(whole, compression, bitCount, viewer.imagePalette);
    if (whole) DeleteObject(whole);
    return dib;
  }
  viewer.imageBitmap = static_cast<HBITMAP>(renderClipboardFormat(CF_BITMAP));
  return bitmapToDib(viewer.imageBitmap, compression, bitCount, viewer.imagePalette);
}

}  // namespace

HGLOBAL prepareSaveDib(uint32_t compression, int16_t bitCount) {
  if (!viewer.imageLoaded) return nullptr;
  BITMAPINFOHEADER header;
  if (!readDibInfo(viewer.imageHeader, &header)) return nullptr;
  if (header.biCompression == compression && header.biBitCount == bitCount) {
    if (!viewer.imageDib) adopt(static_cast<HGLOBAL>(renderClipboardFormat(CF_DIB)));
    // A selection's rendering comes uncompressed; it is converted below.
    if (hasFormat(viewer.imageDib, compression, bitCount)) return viewer.imageDib;
  }
  adopt(converted(compression, bitCount));
  return viewer.imageDib;
}
