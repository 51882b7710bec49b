// How many connections the server holds and how long each may take; every
// field is a command-line option.
#ifndef QUOR_TOOLS_SERVER_CONNECTION_LIMITS_H
#define QUOR_TOOLS_SERVER_CONNECTION_LIMITS_H

#include <cstdint>

struct ConnectionLimits {
  int maxConnections = 10000;
  int maxPerAddress = 1000;
  int32_t idleMs = 10000;     // a client silent this long is closed
  int32_t messageMs = 30000;  // one request in, or its response out, within this
};

#endif
