// glimra-tool info FILE: one line "KIND WIDTHxHEIGHTxBITS COMPRESSION COLOURS"
// from the header the viewer reads.
#include <cstdio>

#include "glimra/app/warning.h"
#include "glimra/image/bmp_reader.h"
#include "glimra/image/dib_model.h"
#include "glimra/platform/platform.h"
#include "glimra/tools/glimra-tool/commands.h"

// Any value other than the two RLE codes is reported as RGB.
static const char *compressionName(DWORD compression) {
  switch (compression) {
    case BI_RLE8:
      return "RLE8";
    case BI_RLE4:
      return "RLE4";
    default:
      return "RGB";
  }
}

int runInfo(int argc, char **argv) {
  if (argc != 1) return kExitUsage;
  OFSTRUCT openInfo;
  const HFILE file = OpenFile(argv[0], &openInfo, OF_READ);
  if (file == HFILE_ERROR) {
    showWarning("Can't open file '%ls'", argv[0]);
    return kExitFailed;
  }
  // Starts as zeros, so a file too short to fill it does not match "BM" by chance.
  char magic[2] = {};
  _lread(file, magic, sizeof magic);
  // Back to the start, since the two bytes just read belong to the header that readImageHeader is
  // to read.
  _llseek(file, 0, 0);
  bool isGif = false;
  HGLOBAL block = readImageHeader(file, &isGif);
  _lclose(file);
  BITMAPINFOHEADER header;
  if (!readDibInfo(block, &header)) {
    showWarning("Unable to read image description");
    return kExitFailed;
  }
  // The fields printed below come from the copy in header, so the block can go first.
  GlobalFree(block);
  // The reader's word on GIF comes first, then the "BM" mark; what has neither is called DIB.
  const char *kind = isGif ? "GIF" : (magic[0] == 'B' && magic[1] == 'M') ? "BMP" : "DIB";
  std::printf("%s %dx%dx%d %s %u\n", kind, static_cast<int>(header.biWidth), static_cast<int>(header.biHeight),
              header.biBitCount, compressionName(header.biCompression), static_cast<unsigned>(header.biClrUsed));
  return kExitDone;
}
