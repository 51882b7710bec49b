// File transfers of blocks larger than one 64 KB segment.
#ifndef GLIMRA_IMAGE_HUGE_IO_H
#define GLIMRA_IMAGE_HUGE_IO_H

#include <cstdint>

#include "glimra/platform/platform.h"

// Pieces in which hugeRead and hugeWrite move their data: large, so that a
// picture costs a few system calls.
constexpr uint32_t kHugePiece = uint32_t{1} << 20;

// Reads count bytes into buffer; count, or 0 when the file gave fewer.
uint32_t hugeRead(HFILE file, void *buffer, uint32_t count);
// Reads up to count bytes into buffer; how many it read, fewer at the end
// of the file or after an error.
uint32_t hugeReadSome(HFILE file, void *buffer, uint32_t count);
// Writes count bytes from buffer; count, or 0 when the file took fewer.
uint32_t hugeWrite(HFILE file, const void *buffer, uint32_t count);

#endif
