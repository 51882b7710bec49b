// One client connection: framed requests in, one framed response out for
// each, until the client leaves or sends something that is not a request.
#ifndef QUOR_TOOLS_SERVER_SESSION_H
#define QUOR_TOOLS_SERVER_SESSION_H

#include <cstdint>
#include <mutex>
#include <string>

#include "quor/tools/server/search_engine.h"

struct ServerContext {
  SearchEngine &engine;
  std::string host;  // as the identifiers name it
  std::string database;
  // The codec keeps library-wide state (read error position, the protocol
  // version record), so sessions decode and encode one at a time.
  std::mutex codec;
};

// The largest request APDU a client may send, and the largest response the
// server writes whatever the client accepts.
constexpr int32_t kServerMessageLimit = 65536;

// Serves the connection until it ends, then closes it.
void runSession(ServerContext &context, int fd);

#endif
