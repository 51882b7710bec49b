// The viewer's one current image: its blocks, palette, device bitmap and the
// flags that say how it is held. Program-wide; every viewer part reads and
// changes it directly.
#ifndef GLIMRA_IMAGE_CURRENT_IMAGE_H
#define GLIMRA_IMAGE_CURRENT_IMAGE_H

#include <cstdint>

#include "glimra/platform/platform.h"

// Room for any path of this system.
constexpr int kFileNameSize = OFS_MAXPATHNAME;

// A dither put off to the next paint; colourCount 0 means none.
struct PendingDither {
  int16_t colourCount;
  const RGBQUAD *palette;
  int16_t width;
  int16_t height;
};

extern char fileName[kFileNameSize];
extern HGLOBAL imageHeader;
extern HGLOBAL imageDib;
extern HBITMAP imageBitmap;
extern HPALETTE imagePalette;
extern HGLOBAL workDib;
extern bool paletteIndexed;
extern bool imageLoaded;
extern bool imageIsGif;
extern bool gifDecodePending;
extern uint32_t fileDataOffset;
extern PendingDither pendingDither;

// Copies name into fileName, cut to fit.
void setFileName(const char *name);

// Makes header (a block of header and colours) the current image's header
// and builds its palette; for images of up to 8 bits the colour table is then
// rewritten as palette indices. False, after "CreatePalette() Failed", when
// no palette can be made; the block has been installed all the same.
bool setImageHeader(HGLOBAL header);

// Rewrites the colour table of a locked 40-byte header as the 16-bit palette
// indices 0, 1, 2, ... one per colour-table entry.
void indexColourTable(BITMAPINFOHEADER *header);

#endif
