// The exchange on a blocking socket. Writes never raise SIGPIPE (the host
// process survives a peer that has gone) and interrupted calls are retried.
#include "quor/transport/exchange.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "quor/transport/header.h"

namespace {

// Waits until the socket can be written or read (or has failed), polling in
// one-second rounds as long as nothing is ready; true when it is writable.
bool waitUntilReady(int fd) {
  for (;;) {
    pollfd waiting = {fd, POLLIN | POLLOUT, 0};
    int ready = poll(&waiting, 1, 1000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    return ready > 0 && (waiting.revents & POLLOUT) != 0;
  }
}

// One recv with interrupted calls retried: bytes read, 0 at end, -1 on error.
ssize_t receive(int fd, char *buf, size_t count) {
  ssize_t got;
  do {
    got = recv(fd, buf, count, 0);
  } while (got < 0 && errno == EINTR);
  return got;
}

// Reads bytes until the first '0', the start of every header's length field.
bool findHeaderStart(int fd, char *first) {
  for (;;) {
    if (read_from_stream(fd, first, 1) != 1) return false;
    if (*first == '0') return true;
  }
}

// Consumes count bytes of a response too long to keep; stops at a failed read.
void dropBytes(int fd, int32_t count) {
  char scrap[4096];
  while (count > 0) {
    ssize_t got = receive(fd, scrap, static_cast<size_t>(std::min<int32_t>(count, sizeof scrap)));
    if (got <= 0) return;
    count -= static_cast<int32_t>(got);
  }
}

}  // namespace

bool sendAll(int32_t d, const char *data, int32_t count) {
  while (count > 0) {
    ssize_t sent = send(d, data, static_cast<size_t>(count), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    count -= static_cast<int32_t>(sent);
  }
  return true;
}

int32_t read_from_stream(int32_t d, char *buf, int32_t nbytes) {
  int32_t total = 0;
  while (total < nbytes) {
    ssize_t got = receive(d, buf + total, static_cast<size_t>(nbytes - total));
    if (got < 0) return -1;
    if (got == 0) break;
    total += static_cast<int32_t>(got);
    buf[total] = '\0';
  }
  return total == nbytes ? nbytes : -total;
}

int32_t transport_message(int32_t connection, char *request_message, int32_t request_length,
                          char *response_message, int32_t response_buffer_length) {
  if (waitUntilReady(connection) &&
      !sendAll(connection, request_message, request_length + kQuorHeaderSize))
    return 0;
  if (!findHeaderStart(connection, response_message)) return 0;
  if (read_from_stream(connection, response_message + 1, kQuorHeaderSize - 1) != kQuorHeaderSize - 1)
    return 0;
  quor_header header;
  readQUORPacketHeader(response_message, &header);
  int32_t length = getQUORPacketLength(&header);
  if (length > response_buffer_length) {
    dropBytes(connection, length);
    return 0;
  }
  if (read_from_stream(connection, response_message + kQuorHeaderSize, length) != length) return 0;
  return length;
}

int32_t interpret_message(char *request_message, int32_t request_length, char *response_message,
                          int32_t response_buffer_length, int32_t connection, int32_t) {
  writeQUORPacketHeader(request_message, request_length, 'z', "quor      ", ' ', ' ', '2');
  if (connection == -1) return 0;
  return transport_message(connection, request_message, request_length, response_message,
                           response_buffer_length);
}
