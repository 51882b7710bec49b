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

// The request arriving on a connection, header first.
class RequestReader {
 public:
  enum Status { Incomplete, Whole, NotARequest };

  // How many more bytes the request needs (at least 1 unless it is whole).
  size_t wanted() const;
  // Takes count bytes (at most wanted()); Whole when the request is complete,
  // NotARequest when the header is not one of the protocol's.
  Status take(const char *bytes, size_t count);
  // True once any byte of the request arrived.
  bool started() const { return headerBytes_ > 0; }
  // The whole request's APDU; the reader starts over for the next request.
  std::string takeApdu();

 private:
  char header_[kQuorHeaderSize] = {};
  size_t headerBytes_ = 0;
  int32_t apduLength_ = -1;  // known once the header is whole
  std::string apdu_;
};

// The framed message carrying the response APDU of length bytes.
std::string framedResponse(const char *apdu, int32_t length);

#endif
