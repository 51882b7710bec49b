/*
 * Takes a GIF apart in two passes: the sub-blocks are first joined into one run of bytes, then
 * codes are read from it bit by bit at a width that follows the decoder's table growth. The output
 * is filled along the way, so a false result can leave it partly set.
 */
#include "glimra/image/support/gif_codes.h"

namespace imagetest {

bool parseGifRaster(const Bytes &file, GifRaster *out) {
  if (file.size() < 13 || !(file[10] & 0x80)) return false;
  // The low three bits give the table size: 7 means 256 entries, which puts the descriptor at 13 +
  // 768 = 781.
  size_t at = 13 + 3 * (static_cast<size_t>(1) << ((file[10] & 7) + 1));
  if (at + 11 > file.size() || file[at] != 0x2C) return false;
  out->descriptorAt = at;
  at += 10;
  out->minCodeSize = file[at++];
  Bytes data;
  for (;;) {
    if (at >= file.size()) return false;
    const int size = file[at++];
    out->subBlockSizes.push_back(size);
    if (size == 0) break;
    if (at + size > file.size()) return false;
    data.insert(data.end(), file.begin() + at, file.begin() + at + size);
    at += size;
  }
  out->trailerFollows = at + 1 == file.size() && file[at] == 0x3B;

  const int clear = 1 << out->minCodeSize;
  int width = out->minCodeSize + 1;
  int nextFree = clear + 2;
  bool firstAfterClear = true;
  bool seenClear = false;
  uint64_t bitPos = 0;
  // Running out of bits before an end code leaves the loop and fails the parse.
  while (bitPos + width <= data.size() * 8) {
    int code = 0;
    for (int b = 0; b < width; ++b, ++bitPos) code |= ((data[bitPos / 8] >> (bitPos % 8)) & 1) << b;
    out->codes.push_back({code, width});
    if (code == clear + 1) return true;
    if (code == clear) {
      // This must be noted before the reset below wipes the count.
      if (seenClear) out->nextFreeAtClear.push_back(nextFree);
      seenClear = true;
      width = out->minCodeSize + 1;
      nextFree = clear + 2;
      firstAfterClear = true;
      continue;
    }
    // The first code after a clear defines no string, the same rule as in CodeWriter::code.
    if (!firstAfterClear && nextFree < 4096) ++nextFree;
    firstAfterClear = false;
    if (nextFree >= (1 << width) && width < 12) ++width;
  }
  return false;
}

}  // namespace imagetest
