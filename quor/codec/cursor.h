// The one bounded read that every decoder goes through: input is a range
// [buffer, end) of received bytes, and a read that would run past end fails.
#ifndef QUOR_CODEC_CURSOR_H
#define QUOR_CODEC_CURSOR_H

#include <cstddef>

// Bytes left between buffer and end; 0 when buffer is null or past end.
size_t bytesRemaining(const char *buffer, const char *end);

// Returns buffer + count when count bytes remain before end, else null.
// A null buffer (an earlier failed read) stays null, so a sequence of reads
// needs only its final position tested.
const char *takeBytes(const char *buffer, const char *end, size_t count);

#endif
