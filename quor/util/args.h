// Walking an argument vector with its count.
#ifndef QUOR_UTIL_ARGS_H
#define QUOR_UTIL_ARGS_H

// The argument at *argv, moving *argv on; null when *argc was 0 or less.
// *argc is decreased in every case.
char *next_arg(int *argc, char ***argv);

// The argument at *argv without moving; null when *argc is 0 or less.
char *peek_arg(const int *argc, char ***argv);

#endif
