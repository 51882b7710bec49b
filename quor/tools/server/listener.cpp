// Listening on POSIX sockets.
#include "quor/tools/server/listener.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Turns a host and port into a non-blocking listening socket, reads a socket's own address back as
// text, and lifts the process's descriptor limit. listenOn tries the resolved addresses in order
// and keeps the first that binds and listens; the caller owns the descriptor it returns.
// listeningAt asks the socket itself, so after a request for port 0 it shows the port the system
// chose.
int listenOn(const std::string &host, int port, std::string &error) {
  addrinfo hints = {};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo *found = nullptr;
  std::string service = std::to_string(port);
  int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (status != 0) {
    error = "cannot resolve " + host + ": " + gai_strerror(status);
    return -1;
  }
  int listener = -1;
  // error may still hold an earlier address's failure when a later one succeeds, so callers must
  // go by the returned descriptor.
  for (addrinfo *address = found; address != nullptr && listener < 0; address = address->ai_next) {
    listener = socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0) continue;
    int yes = 1;
    // Lets a restarted server bind while connections of the previous run linger in TIME_WAIT.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(listener, address->ai_addr, address->ai_addrlen) != 0 || listen(listener, SOMAXCONN) != 0) {
      error = "cannot listen on " + host + " port " + service + ": " + std::strerror(errno);
      close(listener);
      listener = -1;
    }
  }
  freeaddrinfo(found);
  return listener;
}

std::string listeningAt(int listener) {
  sockaddr_storage address = {};
  socklen_t size = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size);
  char host[INET6_ADDRSTRLEN] = "?";
  int port = 0;
  if (address.ss_family == AF_INET6) {
    const auto &inet6 = reinterpret_cast<const sockaddr_in6 &>(address);
    inet_ntop(AF_INET6, &inet6.sin6_addr, host, sizeof host);
    port = ntohs(inet6.sin6_port);
  } else if (address.ss_family == AF_INET) {
    const auto &inet = reinterpret_cast<const sockaddr_in &>(address);
    inet_ntop(AF_INET, &inet.sin_addr, host, sizeof host);
    port = ntohs(inet.sin_port);
  }
  return std::string(host) + " port " + std::to_string(port);
}

long raiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    // Updated only on success, so a refused raise reports the old soft limit.
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  // An unlimited setting becomes 1048576, a number callers can subtract from.
  return limit.rlim_cur == RLIM_INFINITY ? 1L << 20 : static_cast<long>(limit.rlim_cur);
}
