// A crowd of connections from other loopback addresses (127.0.x.y, which
// all reach this machine) that hold a server open while asking nothing: a
// third silent, a third with half a header, a third sending a byte of a
// header now and then, each opened again at once when the server closes it.
// For the server's tests and benchmarks.
#ifndef TESTS_SUPPORT_LOOPBACK_CROWD_H
#define TESTS_SUPPORT_LOOPBACK_CROWD_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// A connection to port from the loopback address 127.0.a.b; -1 when it
// could not be made. Without waiting, it may be still on its way (a
// non-blocking socket), so that a full listen queue holds nobody up.
inline int connectFrom(int a, int b, int port, bool waiting = true) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (waiting ? 0 : SOCK_NONBLOCK), 0);
  if (fd < 0) return -1;
  sockaddr_in local = {};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(0x7f000000u | static_cast<uint32_t>(a) << 8 | static_cast<uint32_t>(b));
  sockaddr_in server = {};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<uint16_t>(port));
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 ||
      (connect(fd, reinterpret_cast<sockaddr *>(&server), sizeof server) != 0 && (waiting || errno != EINPROGRESS))) {
    close(fd);
    return -1;
  }
  return fd;
}

// The soft descriptor limit raised to the hard one; the descriptors this
// process may now hold.
inline long raisedDescriptorLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  getrlimit(RLIMIT_NOFILE, &limit);
  return static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
}

// size connections to port, kept up by a thread of their own until the
// crowd is destroyed.
class Crowd {
 public:
  Crowd(int port, int size) : port_(port) {
    for (int i = 0; i < size; i++) members_.push_back({-1, i % 3, 0});
    for (size_t i = 0; i < members_.size(); i++) open(i);
    thread_ = std::thread([this] { keepUp(); });
  }
  ~Crowd() {
    stop_ = true;
    thread_.join();
    for (const Member &member : members_)
      if (member.fd >= 0) close(member.fd);
  }
  // How many are open now, and how many times the server closed one.
  int held() const { return held_; }
  int reopened() const { return reopened_; }

 private:
  struct Member {
    int fd;
    int kind;  // 0 silent, 1 half a header, 2 a byte now and then
    size_t sent;
  };
  static constexpr char kHeader[] = "0000000100z2quor        0";

  void open(size_t i) {
    Member &member = members_[i];
    member.fd = connectFrom(1 + static_cast<int>(i / 250), 1 + static_cast<int>(i % 250), port_, false);
    member.sent = 0;
    if (member.fd >= 0) held_++;
    sendHalfHeader(member);
  }

  // Half a header, once the connection is made.
  static void sendHalfHeader(Member &member) {
    if (member.fd >= 0 && member.kind == 1 && member.sent == 0)
      member.sent = send(member.fd, kHeader, 12, MSG_NOSIGNAL) == 12 ? 12 : 0;
  }

  void keepUp() {
    std::vector<pollfd> waits(members_.size());
    auto lastTrickle = std::chrono::steady_clock::now();
    while (!stop_) {
      for (size_t i = 0; i < members_.size(); i++) waits[i] = {members_[i].fd, POLLIN, 0};
      poll(waits.data(), waits.size(), 100);
      for (size_t i = 0; i < members_.size() && !stop_; i++) {
        sendHalfHeader(members_[i]);
        if (members_[i].fd < 0 || (waits[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
          if (members_[i].fd >= 0) {
            close(members_[i].fd);
            held_--;
          }
          open(i);
          reopened_++;
        }
      }
      if (std::chrono::steady_clock::now() - lastTrickle < std::chrono::seconds(1)) continue;
      lastTrickle = std::chrono::steady_clock::now();
      for (Member &member : members_)
        if (member.fd >= 0 && member.kind == 2 && member.sent + 1 < sizeof kHeader - 1 &&
            send(member.fd, kHeader + member.sent, 1, MSG_NOSIGNAL) == 1)
          member.sent++;
    }
  }

  int port_;
  std::vector<Member> members_;
  std::atomic<bool> stop_{false};
  std::atomic<int> held_{0};
  std::atomic<int> reopened_{0};
  std::thread thread_;
};

#endif
