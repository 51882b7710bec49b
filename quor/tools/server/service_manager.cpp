// Socket activation and readiness notification, by hand: both protocols are
// a few environment variables and one datagram, and a library for them
// would be one more dependency for every build of the server.
#include "quor/tools/server/service_manager.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kFirstPassedFd = 3;

// The variable's value as a whole number of at least 1, or 0.
long positive(const char *variable) {
  const char *text = std::getenv(variable);
  if (text == nullptr || *text == '\0') return 0;
  char *end = nullptr;
  long value = std::strtol(text, &end, 10);
  return *end == '\0' && value > 0 ? value : 0;
}

bool isListeningStream(int fd) {
  int type = 0, listening = 0;
  socklen_t size = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM) return false;
  size = sizeof listening;
  return getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening != 0;
}

}  // namespace

bool inheritedListeners(std::vector<int> &listeners, std::string &error) {
  long pid = positive("LISTEN_PID");
  long count = positive("LISTEN_FDS");
  unsetenv("LISTEN_PID");
  unsetenv("LISTEN_FDS");
  unsetenv("LISTEN_FDNAMES");
  if (pid != getpid() || count == 0) return true;
  for (int fd = kFirstPassedFd; fd < kFirstPassedFd + count; fd++) {
    if (!isListeningStream(fd)) {
      error = "descriptor " + std::to_string(fd) + " passed by the service manager is not a listening stream socket";
      return false;
    }
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    listeners.push_back(fd);
  }
  return true;
}

void notifyServiceManager(const std::string &state) {
  const char *name = std::getenv("NOTIFY_SOCKET");
  if (name == nullptr || (name[0] != '/' && name[0] != '@')) return;
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  size_t length = std::strlen(name);
  if (length >= sizeof address.sun_path) return;
  std::memcpy(address.sun_path, name, length);
  if (name[0] == '@') address.sun_path[0] = '\0';  // an abstract name
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length + (name[0] == '@' ? 0 : 1));
  sendto(fd, state.data(), state.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr *>(&address), size);
  close(fd);
}
