#include "glimra/app/open_image.h"

#include "glimra/app/current_image.h"
#include "glimra/app/dib_palette.h"
#include "glimra/app/dropped_files.h"
#include "glimra/app/early_decode.h"
#include "glimra/app/image_file.h"
#include "glimra/app/image_release.h"
#include "glimra/app/picture_ceiling.h"
#include "glimra/app/playback.h"
#include "glimra/app/title_and_size.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/viewer_work.h"
#include "glimra/app/warning.h"
#include "glimra/image/dib_model.h"
#include "glimra/ops/device_bitmap.h"

// Reads the header block of fileName into imageHeader and fileDataOffset;
// false after the warning.
static bool readCurrentHeader() {
  OFSTRUCT info;
  const HFILE file = OpenFile(viewer.fileName, &info, OF_READ);
  if (file == HFILE_ERROR) {
    showWarning("Can't open file '%ls'", viewer.fileName);
    return false;
  }
  viewer.imageHeader = readImageHeader(file, &viewer.imageIsGif);
  viewer.fileDataOffset = static_cast<uint32_t>(_llseek(file, 0, 1));
  _lclose(file);
  if (!viewer.imageHeader) {
    showWarning("Unable to read image description");
    return false;
  }
  return true;
}

// Builds imagePalette and turns imageHeader's colours into palette indices;
// false after the warning.
static bool makeCurrentPalette(BITMAPINFOHEADER &header) {
  viewer.imagePalette = createDibPalette(viewer.imageHeader);
  readDibInfo(viewer.imageHeader, &header);
  // A table of colours does not make other depths drawable.
  if (!viewer.imagePalette || !dibBitCountIsKnown(header.biBitCount)) {
    showWarning("CreatePalette() Failed");
    return false;
  }
  auto *locked = static_cast<BITMAPINFOHEADER *>(GlobalLock(viewer.imageHeader));
  if (header.biBitCount != 24) {
    viewer.paletteIndexed = true;
    indexColourTable(locked);
  }
  GlobalUnlock(viewer.imageHeader);
  return true;
}

// The whole current image in memory: a GIF decoded at once (busy meanwhile),
// or under optDecodeToScreen left zero for the next paint to decode.
static HGLOBAL loadCurrentImage() {
  const bool decodeNow = viewer.imageIsGif && !viewer.optDecodeToScreen;
  if (decodeNow) viewer.busy = true;
  HGLOBAL image = loadImage(viewer.fileName, decodeNow, viewerWork());
  if (decodeNow) {
    viewer.busy = false;
    deliverKeptDrop(viewer.mainWindow);
  }
  if (image && viewer.imageIsGif) viewer.gifDecodePending = !decodeNow;
  return image;
}

// Loads a picture of 32 bits per pixel, which comes as 24-bit rows, and lets
// its header describe the image from now on; false after the warning.
static bool adoptWidenedImage(BITMAPINFOHEADER &header) {
  viewer.imageDib = loadCurrentImage();
  if (!viewer.imageDib) {
    showWarning("No Memory Available!");
    releaseImage();
    return false;
  }
  GlobalFree(viewer.imageHeader);
  viewer.imageHeader = viewer.imageDib;
  return readDibInfo(viewer.imageHeader, &header);
}

bool openImage(HWND window) {
  releaseImage();
  keepEarlyDecodeOnlyFor(viewer.fileName);
  if (!readCurrentHeader()) return false;
  BITMAPINFOHEADER header;
  // A few bytes of file may claim a picture of gigabytes.
  if (!readDibInfo(viewer.imageHeader, &header) || !pictureFitsCeiling(header)) {
    showWarning("No Memory Available!");
    releaseImage();
    return false;
  }
  // Rows of 32 bits per pixel are held as 24-bit rows, in memory only.
  if (header.biBitCount == 32 && !adoptWidenedImage(header)) return false;
  if (!makeCurrentPalette(header)) return false;
  viewer.imageLoaded = true;

  const bool compressed = header.biCompression != BI_RGB;
  if (!viewer.imageDib && (viewer.optMemoryImage || compressed)) viewer.imageDib = loadCurrentImage();
  if (compressed && !viewer.imageDib) {
    showWarning("Could not load RLE!");
    releaseImage();
    return false;
  }
  if (viewer.imageDib && viewer.optMemoryImage && !viewer.optMemoryDibsOnly &&
      !(viewer.imageIsGif && viewer.gifDecodePending)) {
    viewer.imageBitmap = dibToBitmap(viewer.imageDib, viewer.imagePalette);
    if (!viewer.imageBitmap) {
      showWarning("Could not create bitmap!");
      releaseImage();
      return false;
    }
  }
  if (window && viewer.imageIsGif && !viewer.gifDecodePending) startPlayback(window);
  if (window) updateTitleAndSize(window);
  return true;
}
