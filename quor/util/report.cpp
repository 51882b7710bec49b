/*
 * Console messages and the fatal exit. panic writes its message to stderr and hands over to
 * exitAction, which aborts the process, so neither returns to its caller.
 */
#include "quor/util/report.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

int32_t cprintf(int32_t print, const char *format, ...) {
  // Only the value 1 prints; other non-zero values are silent too.
  if (print != 1) {
    return 0;
  }
  va_list values;
  va_start(values, format);
  int written = std::vfprintf(stdout, format, values);
  va_end(values);
  return written < 0 ? 0 : written;
}

int warn(const char *message) {
  std::printf("%s\n<press return to continue>\n", message);
  // The prompt has to be on screen before getchar blocks.
  std::fflush(stdout);
  return std::getchar();
}

void quorlog(const char *, ...) {}

void beFriendly() {}

void panic(const char *format, ...) {
  std::fputs("Fatal Error:  ", stderr);
  va_list values;
  va_start(values, format);
  std::vfprintf(stderr, format, values);
  va_end(values);
  std::fputc('\n', stderr);
  // Flushed here because abort need not flush open streams.
  std::fflush(stderr);
  exitAction(0);
}

void exitAction(int32_t) {
  // A short pause before the abort, kept as the busy count; volatile keeps
  // the compiler from dropping it.
  volatile int32_t pause = 0;
  while (pause < 100000) {
    pause = pause + 1;
  }
  std::abort();
}
