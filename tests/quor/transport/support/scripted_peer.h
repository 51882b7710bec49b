// A server that follows a script, on 127.0.0.1 with a port of its own: it
// accepts connections one after another and hands each to the script, which
// reads requests and answers (or misbehaves) as a test needs. Every wait is
// bounded, so a faulty client fails the test instead of hanging it.
#ifndef TESTS_QUOR_TRANSPORT_SUPPORT_SCRIPTED_PEER_H
#define TESTS_QUOR_TRANSPORT_SUPPORT_SCRIPTED_PEER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace scripted {

constexpr int kWaitMillis = 5000;

// The 25-byte header the library expects, in front of apdu.
inline std::string framed(const std::string &apdu, char type = 'z') {
  char header[64];
  std::snprintf(header, sizeof header, "%010zu%c2quor        0", apdu.size(), type);
  return std::string(header, 25) + apdu;
}

// One accepted connection as the script sees it.
class PeerConnection {
 public:
  explicit PeerConnection(int fd) : fd_(fd) {
    timeval limit = {kWaitMillis / 1000, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  }
  ~PeerConnection() { closeNow(); }
  PeerConnection(const PeerConnection &) = delete;
  PeerConnection &operator=(const PeerConnection &) = delete;

  // Exactly count bytes, or fewer when the client closes or times out.
  std::string readBytes(size_t count) {
    std::string got;
    char block[4096];
    while (got.size() < count) {
      ssize_t n = recv(fd_, block, std::min(sizeof block, count - got.size()), 0);
      if (n <= 0) break;
      got.append(block, static_cast<size_t>(n));
    }
    return got;
  }

  // One request: its 25-byte header and APDU; the APDU is returned and the
  // header kept in lastHeader. Empty when no complete message arrived.
  std::string readMessage() {
    lastHeader = readBytes(25);
    if (lastHeader.size() != 25) return {};
    size_t length = std::stoul(lastHeader.substr(0, 10));
    std::string apdu = readBytes(length);
    return apdu.size() == length ? apdu : std::string();
  }

  // Sends every byte; false when the client has gone.
  bool send(const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  void sendMessage(const std::string &apdu) { send(framed(apdu)); }

  // Reads and drops what has arrived and not been read; the bytes dropped.
  size_t dropPending() {
    size_t dropped = 0;
    char block[4096];
    for (ssize_t n; (n = recv(fd_, block, sizeof block, MSG_DONTWAIT)) > 0;) dropped += static_cast<size_t>(n);
    return dropped;
  }

  // True when the client closed its side within the wait: end of data, or
  // a reset when it closed with our bytes unread.
  bool clientClosed() {
    char byte;
    ssize_t n = recv(fd_, &byte, 1, 0);
    return n == 0 || (n < 0 && errno == ECONNRESET);
  }

  void closeNow() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  std::string lastHeader;

 private:
  int fd_;
};

using Script = std::function<void(PeerConnection &, int index)>;

// Listens at construction; serve() runs the script on the next connections.
class ScriptedPeer {
 public:
  ScriptedPeer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
    listen(listener_, 8);
    socklen_t size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~ScriptedPeer() {
    finish();
    close(listener_);
  }
  ScriptedPeer(const ScriptedPeer &) = delete;
  ScriptedPeer &operator=(const ScriptedPeer &) = delete;

  int port() const { return port_; }

  // Accepts up to connections clients in turn (each within the wait) and runs
  // script on each, in a thread of its own; returns at once.
  void serve(int connections, Script script) {
    finish();
    accepted_ = 0;
    worker_ = std::thread([this, connections, script] {
      for (int index = 0; index < connections; index++) {
        pollfd waiting = {listener_, POLLIN, 0};
        if (poll(&waiting, 1, kWaitMillis) != 1) return;
        int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        accepted_++;
        PeerConnection connection(fd);
        script(connection, index);
      }
    });
  }

  // Waits for the script to end; the connections it accepted.
  int finish() {
    if (worker_.joinable()) worker_.join();
    return accepted_;
  }

 private:
  int listener_ = -1;
  int port_ = 0;
  int accepted_ = 0;
  std::thread worker_;
};

}  // namespace scripted

#endif
