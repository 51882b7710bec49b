// Reading blocks larger than one 64 KB segment from a file.
#ifndef GLIMRA_APP_HUGE_READ_H
#define GLIMRA_APP_HUGE_READ_H

#include <cstdint>

#include "glimra/app/huge_write.h"
#include "glimra/platform/platform.h"

// Reads count bytes into buffer; count, or 0 when the file gave fewer.
uint32_t hugeRead(HFILE file, void *buffer, uint32_t count);
// Reads up to count bytes into buffer; how many it read, fewer at the end
// of the file or after an error.
uint32_t hugeReadSome(HFILE file, void *buffer, uint32_t count);

#endif
