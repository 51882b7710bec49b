// Checked allocation: no routine of the library ever sees a null block,
// because running out of memory ends the process through panic().
#ifndef QUOR_UTIL_MEMORY_H
#define QUOR_UTIL_MEMORY_H

#include <cstddef>

// Ends the process with "checkPtr found a NULL pointer" when ptr is null.
void fs_checkPtr(const void *ptr);

// A new zero-filled block of size bytes (0 gives a usable block); never null.
void *fs_malloc(size_t size);

// ptr resized to size bytes, contents kept up to the smaller size, added bytes
// not cleared; a null ptr behaves as fs_malloc(size). Never null.
void *fs_realloc(void *ptr, size_t size);

// Releases a block from fs_malloc, fs_realloc or s_strdup; null is ignored.
void fs_free(void *ptr);

// A new copy of s with its terminating zero; null for a null s.
char *s_strdup(const char *s);

#endif
