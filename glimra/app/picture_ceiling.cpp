/*
 * Weighs a picture's decoded size, worked out from its header alone, against a limit that is
 * looked up again for each question.
 */
#include "glimra/app/picture_ceiling.h"

#include <algorithm>
#include <cstdlib>

#include "glimra/image/dib_model.h"

// A positive whole number of MiB, or 0.
static uint64_t parseMiB(const char *text) {
  if (!text || *text == '\0') return 0;
  char *end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  // strtoull would wrap "-5" round to a huge number, hence the test for a minus sign. The upper
  // bound keeps the later shift by 20 within 64 bits: 2^40 MiB becomes 2^60 bytes.
  if (*end != '\0' || text[0] == '-' || value == 0 || value > (uint64_t{1} << 40)) return 0;
  return value;
}

uint64_t pictureCeilingBytes() {
  uint64_t mib = parseMiB(std::getenv("GLIMRA_MAX_IMAGE_MB"));
  if (mib == 0) {
    char entry[32];
    GetProfileString("glimra", "MaxImageMB", "", entry, sizeof entry);
    mib = parseMiB(entry);
  }
  // MiB to bytes: the default of 128 gives 134217728.
  return (mib != 0 ? mib : kDefaultPictureCeilingMiB) << 20;
}

uint64_t decodedBlockBytes(const BITMAPINFOHEADER &header) {
  uint64_t pixels = static_cast<uint64_t>(rowStride(header.biWidth, header.biBitCount)) *
                    static_cast<uint64_t>(header.biHeight < 0 ? 0 : header.biHeight);
  // Run-length data is held as read, and may be the larger.
  if (header.biCompression != BI_RGB) pixels = std::max<uint64_t>(pixels, header.biSizeImage);
  return header.biSize + dibColorTableSize(&header) + pixels;
}

bool pictureFitsCeiling(const BITMAPINFOHEADER &header) { return decodedBlockBytes(header) <= pictureCeilingBytes(); }
