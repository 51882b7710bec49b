// The framing of one client connection: a request is a 25-byte header
// whose length field gives the APDU that follows; each is answered with one
// framed response. Requests are read as bytes arrive, so that a connection
// waiting for its client holds no thread and only what it has received.
#ifndef QUOR_TOOLS_SERVER_SESSION_H
#define QUOR_TOOLS_SERVER_SESSION_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "quor/tools/server/request_caps.h"
#include "quor/tools/server/search_engine.h"
#include "quor/transport/header.h"

struct ServerContext {
  SearchEngine &engine;
  std::string host;  // as the identifiers name it
  std::string database;
  RequestCaps caps;
};

// The largest request APDU a client may send, and the largest response the
// server writes whatever the client accepts.
constexpr int32_t kServerMessageLimit = 65536;

// The requests arriving on a connection, as bytes come: a read may bring
// the end of one request and the start of the next, which is kept.
class RequestReader {
 public:
  enum Status { Incomplete, Whole, NotARequest };

  // Takes count more bytes; the status of the first request buffered.
  Status take(const char *bytes, size_t count);
  // Whole when a complete request is buffered, NotARequest when its header
  // is not one of the protocol's.
  Status status() const;
  // True once any byte of the next request arrived.
  bool started() const { return !buffered_.empty(); }
  // The first request's APDU (the status is Whole), the bytes after it kept.
  std::string takeApdu();

 private:
  std::string buffered_;  // what a client sent costs what it sent, no more
};

// The framed message carrying the response APDU of length bytes.
std::string framedResponse(const char *apdu, int32_t length);

#endif
