#include "glimra/platform/core/removal_on_stop.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

namespace glimra::platform {

namespace {

// A few files at a time: a save writes one.
constexpr int kSlots = 8;
constexpr int kStopSignals[] = {SIGINT, SIGTERM};

// The handler reads only these: a path is complete before its slot is marked
// used, and unmarked before it may change.
struct Slot {
  char path[PATH_MAX];
  volatile sig_atomic_t used;
};

Slot slots[kSlots];
struct sigaction previous[sizeof kStopSignals / sizeof kStopSignals[0]];
volatile sig_atomic_t installed = 0;

int indexOf(int signal) { return signal == SIGINT ? 0 : 1; }

// Async-signal-safe: unlink, sigaction and raise only.
void removeAndStop(int signal) {
  for (Slot &slot : slots) {
    if (slot.used) unlink(slot.path);
  }
  for (int i = 0; i < 2; ++i) sigaction(kStopSignals[i], &previous[i], nullptr);
  installed = 0;
  raise(signal);
}

void install() {
  if (installed) return;
  installed = 1;
  for (int signal : kStopSignals) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    previous[indexOf(signal)] = now;
    if (now.sa_handler == SIG_IGN) continue;
    struct sigaction handler {};
    handler.sa_handler = removeAndStop;
    sigemptyset(&handler.sa_mask);
    for (int other : kStopSignals) sigaddset(&handler.sa_mask, other);
    sigaction(signal, &handler, nullptr);
  }
}

}  // namespace

int removeOnStop(const char *path) {
  if (std::strlen(path) >= PATH_MAX) return -1;
  install();
  for (int i = 0; i < kSlots; ++i) {
    if (slots[i].used) continue;
    std::strcpy(slots[i].path, path);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slots[i].used = 1;
    return i;
  }
  return -1;
}

void forgetRemoval(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  slots[slot].used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace glimra::platform
