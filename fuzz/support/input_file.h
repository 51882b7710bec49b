// The fuzz input as a real file, for readers that take a file name or a
// file handle.
#ifndef FUZZ_SUPPORT_INPUT_FILE_H
#define FUZZ_SUPPORT_INPUT_FILE_H

#include <cstddef>
#include <cstdint>

// Replaces the contents of this process's own temporary file (made on the
// first call, removed at exit) with the size bytes and answers its path;
// null when the file cannot be made or written.
const char *writeInputFile(const uint8_t *data, size_t size);

#endif
