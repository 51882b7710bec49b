// Sends what the readers print on standard error for malformed input to
// /dev/null, so that long fuzzing runs are not slowed by writing it. Only the
// stdio stream moves: sanitizer and libFuzzer reports write to descriptor 2
// or to their own stream and still appear.
#ifndef FUZZ_SUPPORT_QUIET_REPORTS_H
#define FUZZ_SUPPORT_QUIET_REPORTS_H

#include <cstdio>

inline void quietStdioReports() {
  static std::FILE *sink = std::fopen("/dev/null", "w");
  if (sink != nullptr) stderr = sink;
}

#endif
