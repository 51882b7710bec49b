#include "quor/util/memory.h"

#include <cstdlib>
#include <cstring>

#include "quor/util/report.h"

void fs_checkPtr(const void *ptr) {
  if (ptr == nullptr) {
    panic("checkPtr found a NULL pointer");
  }
}

void *fs_malloc(size_t size) {
  // calloc(…, 0) may legitimately answer null; ask for one byte instead so
  // that a zero-size request still yields a block fs_free accepts.
  void *block = std::calloc(1, size == 0 ? 1 : size);
  fs_checkPtr(block);
  return block;
}

void *fs_realloc(void *ptr, size_t size) {
  if (ptr == nullptr) {
    return fs_malloc(size);
  }
  void *block = std::realloc(ptr, size == 0 ? 1 : size);
  fs_checkPtr(block);
  return block;
}

void fs_free(void *ptr) { std::free(ptr); }

char *s_strdup(const char *s) {
  if (s == nullptr) {
    return nullptr;
  }
  size_t size = std::strlen(s) + 1;
  char *copy = static_cast<char *>(fs_malloc(size));
  std::memcpy(copy, s, size);
  return copy;
}
