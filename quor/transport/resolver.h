// Name resolution within a deadline. getaddrinfo waits as long as the
// system's resolver likes (seconds per server and attempt), so a name that
// is not a numeric address is resolved on a thread of its own that the
// caller stops waiting for when its deadline passes; the thread then
// releases what it found by itself.
#ifndef QUOR_TRANSPORT_RESOLVER_H
#define QUOR_TRANSPORT_RESOLVER_H

#include <netdb.h>

#include <cstdint>

// The TCP addresses of host_name at the numeric service, to be released
// with freeaddrinfo; null when the name does not resolve, is longer than a
// host name can be, or is still resolving at endMs (monotonicMs clock).
addrinfo *resolveBy(const char *host_name, const char *service, int64_t endMs);

#endif
