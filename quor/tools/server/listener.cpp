// Listening and accepting on POSIX sockets.
#include "quor/tools/server/listener.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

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
  for (addrinfo *address = found; address != nullptr && listener < 0; address = address->ai_next) {
    listener = socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) continue;
    int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(listener, address->ai_addr, address->ai_addrlen) != 0 || listen(listener, 16) != 0) {
      error = "cannot listen on " + host + " port " + service + ": " + std::strerror(errno);
      close(listener);
      listener = -1;
    }
  }
  freeaddrinfo(found);
  return listener;
}

int boundPort(int listener) {
  sockaddr_storage address = {};
  socklen_t size = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in *>(&address)->sin_port);
}

namespace {

// The sessions running; a slot is given back before its connection closes,
// so a client that sees the close and connects again finds it free.
class Slots {
 public:
  // True when a slot was free now or within the grace a client reconnecting
  // at once needs for the session it left to wind up.
  bool take() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!freed_.wait_for(lock, kReconnectGrace, [this] { return running_ < kMaxSessions; })) return false;
    running_++;
    return true;
  }
  void giveBack() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      running_--;
    }
    freed_.notify_one();
  }

 private:
  static constexpr std::chrono::milliseconds kReconnectGrace{100};
  std::mutex mutex_;
  std::condition_variable freed_;
  int running_ = 0;
};

}  // namespace

void serveForever(ServerContext &context, int listener) {
  static Slots slots;
  for (;;) {
    int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      // Out of descriptors or memory: give sessions a moment to end instead of spinning.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    // Every slot busy: the client is told so by a close, not left waiting.
    if (!slots.take()) {
      close(client);
      continue;
    }
    std::thread([&context, client] {
      runSession(context, client);
      slots.giveBack();
      close(client);
    }).detach();
  }
}
