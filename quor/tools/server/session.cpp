// Reading framed requests and writing framed responses on a connection.
#include "quor/tools/server/session.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "quor/tools/server/replies.h"
#include "quor/transport/deadline.h"
#include "quor/transport/exchange.h"
#include "quor/transport/header.h"
#include "quor/transport/timeouts.h"

namespace {

constexpr int32_t kDefaultIdleMs = 10000;
constexpr int32_t kDefaultMessageMs = 30000;

// How long a client may stay silent, and how long one request may take to
// arrive (and its response to leave), so that a slow or silent client
// cannot hold a session for ever.
struct SessionTimeouts {
  int32_t idleMs = millisecondsFrom("QUOR_SERVER_IDLE_TIMEOUT", kDefaultIdleMs);
  int32_t messageMs = millisecondsFrom("QUOR_SERVER_MESSAGE_TIMEOUT", kDefaultMessageMs);
};

// Reads exactly count bytes (buffer holds one more); false when the client
// ends, fails or runs out of time first.
bool readExactly(int fd, char *buffer, int32_t count, const IoLimits &limits) {
  return readWithin(fd, buffer, count, limits) == count;
}

// The APDU length of a header whose length field is ten digits within the
// limit, or -1 for anything else (the client is not speaking the protocol).
int32_t requestLength(const char *header) {
  for (int i = 0; i < 10; i++)
    if (header[i] < '0' || header[i] > '9') return -1;
  quor_header fields;
  readQUORPacketHeader(header, &fields);
  int32_t length = getQUORPacketLength(&fields);
  return length > 0 && length <= kServerMessageLimit ? length : -1;
}

}  // namespace

void runSession(ServerContext &context, int fd) {
  SessionTimeouts timeouts;
  SessionLimits limits;
  std::vector<char> request(kQuorHeaderSize + kServerMessageLimit + 1);
  std::vector<char> response(kQuorHeaderSize + kServerMessageLimit + 1);
  for (;;) {
    if (!waitReady(fd, POLLIN, limitsFor(timeouts.idleMs, timeouts.idleMs))) break;
    IoLimits message = limitsFor(timeouts.idleMs, timeouts.messageMs);
    if (!readExactly(fd, request.data(), kQuorHeaderSize, message)) break;
    int32_t length = requestLength(request.data());
    if (length < 0 || !readExactly(fd, request.data() + kQuorHeaderSize, length, message)) break;
    // The codec is reentrant and the engines lock what they share, so no
    // session waits for another's file reading or scoring.
    int32_t answer =
        answerRequest(context, limits, request.data() + kQuorHeaderSize, length, response.data() + kQuorHeaderSize);
    if (answer <= 0) break;
    writeQUORPacketHeader(response.data(), answer, 'z', "quor      ", ' ', ' ', '2');
    IoLimits sending = limitsFor(timeouts.idleMs, timeouts.messageMs);
    if (!sendAll(fd, response.data(), kQuorHeaderSize + answer, sending)) break;
  }
}
