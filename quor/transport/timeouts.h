// The library's time limits on the network, in milliseconds. Each has a
// default for an interactive front end and can be set, in seconds (fractions
// allowed), by an environment variable read at every use:
//   QUOR_CONNECT_TIMEOUT   looking the name up and opening a connection (10 s)
//   QUOR_IDLE_TIMEOUT      waiting for the server to take or send anything (15 s)
//   QUOR_EXCHANGE_TIMEOUT  one whole request and its response (30 s)
#ifndef QUOR_TRANSPORT_TIMEOUTS_H
#define QUOR_TRANSPORT_TIMEOUTS_H

#include <cstdint>

struct NetworkTimeouts {
  int32_t connectMs;
  int32_t idleMs;
  int32_t exchangeMs;
};

NetworkTimeouts networkTimeouts();

// The seconds (fractions allowed) of text as milliseconds, at least 1; 0
// when text is not a positive number of at most a day.
int32_t millisecondsIn(const char *text);

// The environment variable's seconds as milliseconds; fallback when unset or
// not a positive number of at most a day.
int32_t millisecondsFrom(const char *variable, int32_t fallback);

#endif
