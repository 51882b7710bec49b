// The listening socket and the loop that hands each client to a session of
// its own, so several clients are served at once.
#ifndef QUOR_TOOLS_SERVER_LISTENER_H
#define QUOR_TOOLS_SERVER_LISTENER_H

#include <string>

#include "quor/tools/server/session.h"

// A socket listening on host:port (port 0 picks a free one), or -1 with the
// reason in error.
int listenOn(const std::string &host, int port, std::string &error);

// The port a listening socket is bound to.
int boundPort(int listener);

// Accepts clients until the process ends; each runs in a thread of its own
// (beyond kMaxSessions at once, a new client is closed when no slot frees
// within a tenth of a second).
[[noreturn]] void serveForever(ServerContext &context, int listener);

constexpr int kMaxSessions = 64;

#endif
