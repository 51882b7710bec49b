/*
 * Steps through an argument vector: next_arg consumes an argument, peek_arg leaves it in place.
 */
#include "quor/util/args.h"

char *next_arg(int *argc, char ***argv) {
  int before = (*argc)--;
  if (before <= 0) {
    return nullptr;
  }
  return *(*argv)++;
}

char *peek_arg(const int *argc, char ***argv) {
  if (*argc <= 0) {
    return nullptr;
  }
  return **argv;
}
