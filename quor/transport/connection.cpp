// TCP connections on POSIX sockets. Connecting is bounded by the connect
// time limit from the start of name resolution to the last of the name's
// addresses: a slow resolver, a server whose listen queue is full, or an
// address that swallows the request, fails the connect in time.
#include "quor/transport/connection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "quor/transport/deadline.h"
#include "quor/transport/resolver.h"
#include "quor/transport/timeouts.h"

namespace {

// Waits for a connect in progress; true when it succeeded within limits.
bool finishConnect(int fd, const IoLimits &limits) {
  if (!waitReady(fd, POLLOUT, limits)) return false;
  int error = 0;
  socklen_t size = sizeof error;
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

// A socket connected to address (left in blocking mode), or -1; the state's
// 16-bit connection field cannot hold a larger descriptor, so one is refused.
int connectTo(const addrinfo *address, const IoLimits &limits) {
  int fd = socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int flags = fcntl(fd, F_GETFL);
  bool connected = fd <= INT16_MAX && flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
  if (connected && connect(fd, address->ai_addr, address->ai_addrlen) != 0)
    connected = (errno == EINPROGRESS || errno == EINTR) && finishConnect(fd, limits);
  // Every message goes out in one send: holding back a small one until the
  // last is acknowledged (Nagle) only delays requests sent ahead.
  int noDelay = 1;
  if (connected && fcntl(fd, F_SETFL, flags) == 0 &&
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay) == 0)
    return fd;
  close(fd);
  return -1;
}

}  // namespace

int32_t fd_connect_to_server(const char *host_name, int32_t port, int32_t *fd) {
  char service[8];
  std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(port & 0xFFFF));
  NetworkTimeouts timeouts = networkTimeouts();
  IoLimits limits = limitsFor(timeouts.connectMs, timeouts.connectMs);
  addrinfo *found = resolveBy(host_name, service, limits.endMs);
  if (found == nullptr) return 0;
  int connected = -1;
  for (const addrinfo *address = found; address != nullptr && connected < 0; address = address->ai_next)
    connected = connectTo(address, limits);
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
