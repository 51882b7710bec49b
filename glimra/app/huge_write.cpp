/*
 * Writes full kHugePiece pieces, then the rest, and stops at the first piece the file does not
 * take whole.
 */
#include "glimra/app/huge_write.h"

uint32_t hugeWrite(HFILE file, const void *buffer, uint32_t count) {
  const auto *bytes = static_cast<const uint8_t *>(buffer);
  uint32_t left = count;
  while (left > kHugePiece) {
    if (_lwrite(file, bytes, kHugePiece) != kHugePiece) return 0;
    bytes += kHugePiece;
    left -= kHugePiece;
  }
  if (left > 0 && _lwrite(file, bytes, left) != left) return 0;
  return count;
}
