/*
 * Bounded polling for the transport code. limitsFor fixes the end time once, and waitReady works
 * out what is left of it on every pass, so passing one IoLimits to several waits makes them share
 * a single deadline.
 */
#include "quor/transport/deadline.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

int64_t monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

IoLimits limitsFor(int32_t idleMs, int32_t wholeMs) { return {idleMs, monotonicMs() + wholeMs}; }

bool waitReady(int fd, short events, const IoLimits &limits, short *revents) {
  if (fd < 0) return false;  // poll would sit out the whole limit on it
  for (;;) {
    int64_t left = limits.endMs - monotonicMs();
    if (left <= 0) return false;
    pollfd waiting = {fd, events, 0};
    // The shorter limit wins: with 200 ms left and an idle limit of 15000, poll gets 200.
    int ready = poll(&waiting, 1, static_cast<int>(std::min<int64_t>(left, limits.idleMs)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    if (revents != nullptr) *revents = waiting.revents;
    return true;
  }
}
