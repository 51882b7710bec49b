#include "quor/transport/resolver.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "quor/transport/deadline.h"
#include "quor/util/memory.h"

namespace {

// One lookup shared by the caller and the resolving thread; whichever lets
// go of it last releases it.
struct Lookup {
  pthread_mutex_t lock;
  pthread_cond_t finished;
  int owners;
  bool done;
  addrinfo *found;
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
};

addrinfo tcpHints(int flags) {
  addrinfo hints = {};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | flags;
  return hints;
}

void release(Lookup *lookup) {
  if (lookup->found != nullptr) freeaddrinfo(lookup->found);
  pthread_cond_destroy(&lookup->finished);
  pthread_mutex_destroy(&lookup->lock);
  fs_free(lookup);
}

// Drops one owner's hold; the last one releases the lookup.
void letGo(Lookup *lookup) {
  bool last = --lookup->owners == 0;
  pthread_mutex_unlock(&lookup->lock);
  if (last) release(lookup);
}

void *resolveOnThread(void *argument) {
  auto *lookup = static_cast<Lookup *>(argument);
  addrinfo hints = tcpHints(0);
  addrinfo *found = nullptr;
  if (getaddrinfo(lookup->host, lookup->service, &hints, &found) != 0) found = nullptr;
  pthread_mutex_lock(&lookup->lock);
  lookup->found = found;
  lookup->done = true;
  pthread_cond_signal(&lookup->finished);
  letGo(lookup);
  return nullptr;
}

// A new lookup of host and service held by two owners; null when a name
// does not fit or the synchronisation cannot be set up.
Lookup *newLookup(const char *host, const char *service) {
  if (std::strlen(host) >= NI_MAXHOST || std::strlen(service) >= NI_MAXSERV) return nullptr;
  auto *lookup = static_cast<Lookup *>(fs_malloc(sizeof(Lookup)));
  std::strcpy(lookup->host, host);
  std::strcpy(lookup->service, service);
  lookup->owners = 2;
  pthread_condattr_t clock;
  bool ready = pthread_condattr_init(&clock) == 0;
  ready = ready && pthread_condattr_setclock(&clock, CLOCK_MONOTONIC) == 0 &&
          pthread_cond_init(&lookup->finished, &clock) == 0;
  if (ready && pthread_mutex_init(&lookup->lock, nullptr) != 0) {
    pthread_cond_destroy(&lookup->finished);
    ready = false;
  }
  pthread_condattr_destroy(&clock);
  if (ready) return lookup;
  fs_free(lookup);
  return nullptr;
}

// Starts the detached resolving thread with every signal blocked, so that
// the host program's signals still reach its own threads; false when no
// thread can be made.
bool startResolving(Lookup *lookup) {
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  bool started = pthread_create(&thread, &attributes, resolveOnThread, lookup) == 0;
  pthread_attr_destroy(&attributes);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}

timespec monotonicTime(int64_t ms) { return {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000}; }

}  // namespace

addrinfo *resolveBy(const char *host_name, const char *service, int64_t endMs) {
  // A numeric address needs no resolver and no thread.
  addrinfo hints = tcpHints(AI_NUMERICHOST);
  addrinfo *found = nullptr;
  if (getaddrinfo(host_name, service, &hints, &found) == 0) return found;
  Lookup *lookup = newLookup(host_name, service);
  if (lookup == nullptr) return nullptr;
  if (!startResolving(lookup)) {
    release(lookup);
    return nullptr;
  }
  timespec end = monotonicTime(endMs);
  pthread_mutex_lock(&lookup->lock);
  for (int waited = 0; !lookup->done && waited != ETIMEDOUT;)
    waited = pthread_cond_timedwait(&lookup->finished, &lookup->lock, &end);
  found = lookup->found;
  lookup->found = nullptr;
  letGo(lookup);
  return found;
}
