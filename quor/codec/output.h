// The one bounded write that every encoder goes through: a position in the
// output and a free count that drops to 0, and stays there, once full.
#ifndef QUOR_CODEC_OUTPUT_H
#define QUOR_CODEC_OUTPUT_H

#include <cstddef>
#include <cstdint>

// Reserves count bytes at buffer: returns buffer and lowers *len when they
// fit; otherwise sets *len to 0 and returns null. A null buffer fails.
char *reserveBytes(char *buffer, int32_t *len, size_t count);

// Copies count bytes of data to buffer when they fit; position after, or null.
char *writeBytes(const void *data, size_t count, char *buffer, int32_t *len);

#endif
