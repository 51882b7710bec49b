#include "fuzz/support/image_size_cap.h"

#include "glimra/image/dib_model.h"

bool fitsFuzzSize(HGLOBAL header) {
  BITMAPINFOHEADER info;
  if (!readDibInfo(header, &info)) return false;
  return static_cast<int64_t>(info.biWidth) * info.biHeight <= kMaxFuzzPixels;
}
