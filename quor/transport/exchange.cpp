// The exchange on a socket, every wait bounded (deadline.h): no send or read
// waits longer than the idle limit for progress, and a whole exchange ends at
// its deadline. Writes never raise SIGPIPE (the host process survives a peer
// that has gone) and interrupted calls are retried.
#include "quor/transport/exchange.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "quor/transport/header.h"
#include "quor/transport/timeouts.h"

namespace {

// Acknowledges what arrived at once. A server that sends the tail of a
// response in a segment of its own holds it back until the bytes before are
// acknowledged; a delayed acknowledgement would stall every such response
// for tens of milliseconds. The kernel drops the setting by itself, so it
// is renewed after every read.
void acknowledgeNow(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
}

// One recv, waiting for the socket to be readable only when nothing has
// arrived yet: bytes read, 0 at end, -1 on error or when a limit passed.
ssize_t receive(int fd, char *buf, size_t count, const IoLimits &limits) {
  for (;;) {
    ssize_t got = recv(fd, buf, count, MSG_DONTWAIT);
    if (got > 0) acknowledgeNow(fd);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    if (!waitReady(fd, POLLIN, limits)) return -1;
  }
}

// Reads up to the first '0', the start of every header's length field,
// leaving the header's first bytes at message[0]; at most skipLimit stray
// bytes ahead of it are dropped. The count of header bytes held, or 0 when
// the read failed or the stray bytes ran past the limit.
int32_t findHeaderStart(int fd, char *message, int32_t skipLimit, const IoLimits &limits) {
  int32_t skipped = 0;
  for (;;) {
    ssize_t got = receive(fd, message, kQuorHeaderSize, limits);
    if (got <= 0) return 0;
    auto *start = static_cast<char *>(std::memchr(message, '0', static_cast<size_t>(got)));
    if (start != nullptr) {
      auto held = static_cast<int32_t>(got - (start - message));
      std::memmove(message, start, static_cast<size_t>(held));
      return held;
    }
    skipped += static_cast<int32_t>(got);
    if (skipped > skipLimit) return 0;
  }
}

// transport_message within limits.
int32_t exchangeWithin(int32_t connection, char *request_message, int32_t request_length, char *response_message,
                       int32_t response_buffer_length, const IoLimits &limits) {
  short ready = 0;
  if (!waitReady(connection, POLLIN | POLLOUT, limits, &ready)) return 0;
  if ((ready & POLLOUT) != 0 && !sendAll(connection, request_message, request_length + kQuorHeaderSize, limits))
    return 0;
  return receiveResponse(connection, response_message, response_buffer_length, limits);
}

}  // namespace

IoLimits exchangeLimitsBy(int64_t endMs) {
  NetworkTimeouts timeouts = networkTimeouts();
  IoLimits limits = limitsFor(timeouts.idleMs, timeouts.exchangeMs);
  limits.endMs = std::min(limits.endMs, endMs);
  return limits;
}

int32_t receiveResponse(int32_t connection, char *response_message, int32_t response_buffer_length,
                        const IoLimits &limits) {
  int32_t held = findHeaderStart(connection, response_message, response_buffer_length, limits);
  if (held == 0) return 0;
  int32_t rest = kQuorHeaderSize - held;
  if (rest > 0 && readWithin(connection, response_message + held, rest, limits) != rest) return 0;
  quor_header header;
  readQUORPacketHeader(response_message, &header);
  int32_t length = getQUORPacketLength(&header);
  // Refused at once: draining a length the peer made up could take forever.
  if (length > response_buffer_length) return 0;
  if (readWithin(connection, response_message + kQuorHeaderSize, length, limits) != length) return 0;
  return length;
}

bool sendAll(int32_t d, const char *data, int32_t count, const IoLimits &limits) {
  while (count > 0) {
    ssize_t sent = send(d, data, static_cast<size_t>(count), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno == EINTR) continue;
    // Waits only when the socket's buffer is full.
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitReady(d, POLLOUT, limits)) return false;
      continue;
    }
    if (sent <= 0) return false;
    data += sent;
    count -= static_cast<int32_t>(sent);
  }
  return true;
}

int32_t readWithin(int32_t d, char *buf, int32_t nbytes, const IoLimits &limits) {
  int32_t total = 0;
  while (total < nbytes) {
    ssize_t got = receive(d, buf + total, static_cast<size_t>(nbytes - total), limits);
    if (got < 0) return -1;
    if (got == 0) break;
    total += static_cast<int32_t>(got);
    buf[total] = '\0';
  }
  return total == nbytes ? nbytes : -total;
}

int32_t read_from_stream(int32_t d, char *buf, int32_t nbytes) {
  return readWithin(d, buf, nbytes, exchangeLimitsBy(INT64_MAX));
}

int32_t transport_message(int32_t connection, char *request_message, int32_t request_length, char *response_message,
                          int32_t response_buffer_length) {
  return exchangeWithin(connection, request_message, request_length, response_message, response_buffer_length,
                        exchangeLimitsBy(INT64_MAX));
}

int32_t interpret_message(char *request_message, int32_t request_length, char *response_message,
                          int32_t response_buffer_length, int32_t connection, int32_t) {
  return interpret_message_by(request_message, request_length, response_message, response_buffer_length, connection,
                              INT64_MAX);
}

int32_t interpret_message_by(char *request_message, int32_t request_length, char *response_message,
                             int32_t response_buffer_length, int32_t connection, int64_t endMs) {
  writeQUORPacketHeader(request_message, request_length, 'z', "quor      ", ' ', ' ', '2');
  if (connection == -1) return 0;
  return exchangeWithin(connection, request_message, request_length, response_message, response_buffer_length,
                        exchangeLimitsBy(endMs));
}
