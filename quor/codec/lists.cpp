/*
 * Copies and frees string lists; each append rescans the copy for its end.
 */
#include "quor/codec/lists.h"

char **copyStringList(char *const *list) {
  char **copy = nullptr;
  for (size_t i = 0; i < listLength(list); i++) copy = appendToList(copy, s_strdup(list[i]));
  return copy;
}

void freeStringList(char **list) { freeList(list, fs_free); }
