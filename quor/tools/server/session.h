// One client connection: framed requests in, one framed response out for
// each, until the client leaves or sends something that is not a request.
#ifndef QUOR_TOOLS_SERVER_SESSION_H
#define QUOR_TOOLS_SERVER_SESSION_H

#include <cstdint>
#include <string>

#include "quor/tools/server/search_engine.h"

struct ServerContext {
  SearchEngine &engine;
  std::string host;  // as the identifiers name it
  std::string database;
};

// The largest request APDU a client may send, and the largest response the
// server writes whatever the client accepts.
constexpr int32_t kServerMessageLimit = 65536;

// Serves the connection until it ends; the caller closes it.
void runSession(ServerContext &context, int fd);

#endif
