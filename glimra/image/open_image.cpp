/*
 * Opens the picture named by fileName and leaves the result in the globals that describe the
 * current image. The header comes first, the palette is derived from it, and pixels are loaded
 * only when they are wanted in memory or stored compressed.
 */
#include "glimra/image/open_image.h"

#include "glimra/app/image_release.h"
#include "glimra/app/title_and_size.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/warning.h"
#include "glimra/image/bmp_reader.h"
#include "glimra/image/current_image.h"
#include "glimra/image/device_bitmap.h"
#include "glimra/image/dib_model.h"
#include "glimra/image/dib_palette.h"

// Reads the header block of fileName into imageHeader and fileDataOffset;
// false after the warning.
static bool readCurrentHeader() {
  OFSTRUCT info;
  const HFILE file = OpenFile(fileName, &info, OF_READ);
  if (file == HFILE_ERROR) {
    showWarning("Can't open file '%ls'", fileName);
    return false;
  }
  imageHeader = readImageHeader(file);
  // Moving by 0 from the current position only asks where readImageHeader stopped, so this has to
  // come before the close.
  fileDataOffset = static_cast<uint32_t>(_llseek(file, 0, 1));
  _lclose(file);
  if (!imageHeader) {
    showWarning("Unable to read image description");
    return false;
  }
  return true;
}

// Builds imagePalette and turns imageHeader's colours into palette indices;
// false after the warning.
static bool makeCurrentPalette(BITMAPINFOHEADER &header) {
  imagePalette = createDibPalette(imageHeader);
  readDibInfo(imageHeader, &header);
  // A table of colours does not make other depths drawable.
  if (!imagePalette || !dibBitCountIsKnown(header.biBitCount)) {
    showWarning("CreatePalette() Failed");
    return false;
  }
  auto *locked = static_cast<BITMAPINFOHEADER *>(GlobalLock(imageHeader));
  // 24-bit pixels carry their own colours and need no indices. For the other depths imagePalette
  // is already made when the colours in imageHeader give way to indices.
  if (header.biBitCount != 24) {
    paletteIndexed = true;
    indexColourTable(locked);
  }
  GlobalUnlock(imageHeader);
  return true;
}

bool openImage(HWND window) {
  // The steps below overwrite the globals of the previous picture, so it is released first.
  releaseImage();
  if (!readCurrentHeader()) return false;
  BITMAPINFOHEADER header;
  if (!makeCurrentPalette(header)) return false;
  imageLoaded = true;

  const bool compressed = header.biCompression != BI_RGB;
  if (optMemoryImage || compressed) imageDib = loadImage(fileName);
  // Only a compressed picture depends on imageDib; for an uncompressed one a failed load is no
  // error and no device bitmap is made.
  if (compressed && !imageDib) {
    showWarning("Could not load RLE!");
    releaseImage();
    return false;
  }
  if (imageDib && optMemoryImage && !optMemoryDibsOnly && !(imageIsGif && gifDecodePending)) {
    imageBitmap = dibToBitmap(imageDib, imagePalette);
    if (!imageBitmap) {
      showWarning("Could not create bitmap!");
      releaseImage();
      return false;
    }
  }
  if (window) updateTitleAndSize(window);
  return true;
}
