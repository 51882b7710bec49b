// Console output, warnings and the fatal-error report of the library.
#ifndef QUOR_UTIL_REPORT_H
#define QUOR_UTIL_REPORT_H

#include <cstdint>

// Formats to standard output when print is exactly 1 and returns the number
// of characters written; writes nothing and returns 0 for any other print.
int32_t cprintf(int32_t print, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Shows message with a prompt on standard output and returns the character
// read from standard input (EOF when there is none).
int warn(const char *message);

// Logging hook: deliberately discards everything.
void quorlog(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Yield hook for a cooperative host: nothing to do on this platform.
void beFriendly();

// Writes "Fatal Error:  " and the formatted message to standard error, then
// ends the process through exitAction(0).
[[noreturn]] void panic(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Pauses briefly, then aborts the process; code is not used.
[[noreturn]] void exitAction(int32_t code);

#endif
