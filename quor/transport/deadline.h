// Bounded waits on a socket: every wait for progress lasts at most an idle
// limit, and all the waits of one job together end at its deadline.
#ifndef QUOR_TRANSPORT_DEADLINE_H
#define QUOR_TRANSPORT_DEADLINE_H

#include <cstdint>

struct IoLimits {
  int32_t idleMs;  // longest wait for any progress
  int64_t endMs;   // the job's deadline on the monotonic clock
};

// Milliseconds on a clock that never goes back.
int64_t monotonicMs();

// Limits for a job starting now that may last wholeMs.
IoLimits limitsFor(int32_t idleMs, int32_t wholeMs);

// Waits until fd reports one of events, an error or a hang-up; false when
// a limit passed first, poll failed or fd is no descriptor.
bool waitReady(int fd, short events, const IoLimits &limits, short *revents = nullptr);

#endif
