// Null-terminated lists of owned pointers, the list shape of every record.
#ifndef QUOR_CODEC_LISTS_H
#define QUOR_CODEC_LISTS_H

#include <cstddef>

#include "quor/util/memory.h"

// Calls func on each element in order; a null list does nothing.
template <typename T, typename F>
void doList(T **list, F func) {
  if (list == nullptr) return;
  for (T **entry = list; *entry != nullptr; entry++) func(*entry);
}

// Entries before the terminating null; 0 for a null list.
template <typename T>
size_t listLength(T *const *list) {
  size_t count = 0;
  if (list != nullptr)
    while (list[count] != nullptr) count++;
  return count;
}

// The list grown by item at its end (a null list starts a new one).
template <typename T>
T **appendToList(T **list, T *item) {
  size_t count = listLength(list);
  auto **grown = static_cast<T **>(fs_realloc(list, (count + 2) * sizeof(T *)));
  grown[count] = item;
  grown[count + 1] = nullptr;
  return grown;
}

// Releases every element with release, then the list; null is ignored.
template <typename T, typename F>
void freeList(T **list, F release) {
  doList(list, release);
  fs_free(list);
}

// A new list of s_strdup copies; null for a null or empty list.
char **copyStringList(char *const *list);

// Releases every string and the list.
void freeStringList(char **list);

#endif
