// Whole sends and receives on a blocking socket, for the benchmarks' plain
// peers and clients, which measure against the library's own transport.
#ifndef BENCH_SUPPORT_PLAIN_SOCKET_H
#define BENCH_SUPPORT_PLAIN_SOCKET_H

#include <sys/socket.h>

#include <cstddef>

// True once all count bytes are sent; false when the peer is gone.
inline bool sendAllPlain(int fd, const char *data, size_t count) {
  while (count > 0) {
    ssize_t sent = send(fd, data, count, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    count -= static_cast<size_t>(sent);
  }
  return true;
}

// True once count bytes are read into data; false at end of stream or error.
inline bool receiveAllPlain(int fd, char *data, size_t count) {
  while (count > 0) {
    ssize_t got = recv(fd, data, count, 0);
    if (got <= 0) return false;
    data += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

#endif
