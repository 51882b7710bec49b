// TCP connections on POSIX sockets.
#include "quor/transport/connection.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// Completes a connect that a signal interrupted; 1 when it succeeded.
int32_t finishInterruptedConnect(int fd) {
  pollfd waiting = {fd, POLLOUT, 0};
  int ready;
  do {
    ready = poll(&waiting, 1, -1);
  } while (ready < 0 && errno == EINTR);
  int error = 0;
  socklen_t size = sizeof error;
  if (ready <= 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return 0;
  return error == 0 ? 1 : 0;
}

// A socket connected to address, or -1; the state's 16-bit connection field
// cannot hold a larger descriptor, so one is refused.
int connectTo(const addrinfo *address) {
  int fd = socket(address->ai_family, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  if (fd > INT16_MAX) {
    close(fd);
    return -1;
  }
  int result = connect(fd, address->ai_addr, address->ai_addrlen);
  if (result == 0 || (errno == EINTR && finishInterruptedConnect(fd))) return fd;
  close(fd);
  return -1;
}

}  // namespace

int32_t fd_connect_to_server(const char *host_name, int32_t port, int32_t *fd) {
  char service[8];
  std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(port & 0xFFFF));
  addrinfo hints = {};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo *found = nullptr;
  if (getaddrinfo(host_name, service, &hints, &found) != 0) return 0;
  int connected = -1;
  for (const addrinfo *address = found; address != nullptr && connected < 0; address = address->ai_next)
    connected = connectTo(address);
  freeaddrinfo(found);
  if (connected < 0) return 0;
  *fd = connected;
  return 1;
}

int32_t connect_to_server(const char *host_name, int32_t port) {
  int32_t fd = -1;
  return fd_connect_to_server(host_name, port, &fd) ? fd : -1;
}

int32_t close_connection_to_server(int32_t file) { return close(file); }

int32_t close_connection(int32_t connection) {
  if (connection == -1) return 0;
  close(connection);
  return -1;
}
