#include "glimra/image/current_image.h"

#include <cstring>

#include "glimra/app/warning.h"
#include "glimra/image/dib_model.h"
#include "glimra/image/dib_palette.h"

char fileName[kFileNameSize];
HGLOBAL imageHeader;
HGLOBAL imageDib;
HBITMAP imageBitmap;
HPALETTE imagePalette;
HGLOBAL workDib;
bool paletteIndexed;
bool imageLoaded;
bool imageIsGif;
bool gifDecodePending;
uint32_t fileDataOffset;
PendingDither pendingDither;

void setFileName(const char *name) {
  std::strncpy(fileName, name, kFileNameSize - 1);
  fileName[kFileNameSize - 1] = '\0';
}

void indexColourTable(BITMAPINFOHEADER *header) {
  auto *indices = reinterpret_cast<uint16_t *>(reinterpret_cast<uint8_t *>(header) + header->biSize);
  const uint16_t count = dibColorCount(header);
  for (uint16_t i = 0; i < count; ++i) indices[i] = i;
}

bool setImageHeader(HGLOBAL header) {
  if (imagePalette) DeleteObject(imagePalette);
  imagePalette = nullptr;
  if (imageHeader && imageHeader != imageDib) GlobalFree(imageHeader);
  paletteIndexed = false;
  imageHeader = header;
  imagePalette = createDibPalette(header);
  if (!imagePalette) {
    showWarning("CreatePalette() Failed");
    return false;
  }
  auto *info = static_cast<BITMAPINFOHEADER *>(GlobalLock(header));
  if (info->biBitCount != 24) {
    paletteIndexed = true;
    indexColourTable(info);
  }
  GlobalUnlock(header);
  imageLoaded = true;
  return true;
}
