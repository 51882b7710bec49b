/*
 * Swaps the header block and palette held in the shared viewer state, giving up the old pair
 * before the new one is built. The header is installed before the palette is attempted, so a
 * failure leaves the new header in place with no palette and imageLoaded unchanged.
 */
#include "glimra/image/current_image.h"

#include <cstring>

#include "glimra/app/warning.h"
#include "glimra/image/dib_model.h"
#include "glimra/image/dib_palette.h"

void setFileName(const char *name) {
  std::strncpy(viewer.fileName, name, kFileNameSize - 1);
  viewer.fileName[kFileNameSize - 1] = '\0';
}

void indexColourTable(BITMAPINFOHEADER *header) {
  auto *indices = reinterpret_cast<uint16_t *>(reinterpret_cast<uint8_t *>(header) + header->biSize);
  const uint16_t count = dibColorCount(header);
  for (uint16_t i = 0; i < count; ++i) indices[i] = i;
}

bool setImageHeader(HGLOBAL header) {
  if (viewer.imagePalette) DeleteObject(viewer.imagePalette);
  viewer.imagePalette = nullptr;
  // The header may be the same block as imageDib, which is still in use then and must not be freed
  // here.
  if (viewer.imageHeader && viewer.imageHeader != viewer.imageDib) GlobalFree(viewer.imageHeader);
  viewer.paletteIndexed = false;
  viewer.imageHeader = header;
  // Has to come before indexColourTable, which overwrites the colours the palette is made from.
  viewer.imagePalette = createDibPalette(header);
  if (!viewer.imagePalette) {
    showWarning("CreatePalette() Failed");
    return false;
  }
  auto *info = static_cast<BITMAPINFOHEADER *>(GlobalLock(header));
  if (info->biBitCount != 24) {
    viewer.paletteIndexed = true;
    indexColourTable(info);
  }
  GlobalUnlock(header);
  viewer.imageLoaded = true;
  return true;
}
