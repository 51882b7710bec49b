// Writing blocks larger than one 64 KB segment to a file.
#ifndef GLIMRA_APP_HUGE_WRITE_H
#define GLIMRA_APP_HUGE_WRITE_H

#include <cstdint>

#include "glimra/platform/platform.h"

// Pieces in which hugeWrite and hugeRead move their data: large, so that a
// picture costs a few system calls.
constexpr uint32_t kHugePiece = uint32_t{1} << 20;

// Writes count bytes from buffer; count, or 0 when the file took fewer.
uint32_t hugeWrite(HFILE file, const void *buffer, uint32_t count);

#endif
