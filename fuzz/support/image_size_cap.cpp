/*
 * Reads only an image's header, never its pixels, and compares the declared width times height
 * with the cap.
 */
#include "fuzz/support/image_size_cap.h"

#include "glimra/app/image_file.h"
#include "glimra/image/dib_model.h"

bool fitsFuzzSize(HGLOBAL header) {
  BITMAPINFOHEADER info;
  if (!readDibInfo(header, &info)) return false;
  // Widened before multiplying: 65536 by 65536 would overflow 32 bits, but here gives 4294967296
  // and is refused.
  return static_cast<int64_t>(info.biWidth) * info.biHeight <= kMaxFuzzPixels;
}

bool fileFitsFuzzSize(const char *path) {
  OFSTRUCT opened;
  const HFILE file = OpenFile(path, &opened, OF_READ);
  if (file == HFILE_ERROR) return true;
  HGLOBAL header = readImageHeader(file, nullptr);
  _lclose(file);
  const bool fits = header == nullptr || fitsFuzzSize(header);
  if (header != nullptr) GlobalFree(header);
  return fits;
}
