// A child process whose host names are looked up at a name server that
// never answers, for showing that a slow resolver cannot hold a call past
// its deadline. The child gets mount and network namespaces of its own:
// its /etc/resolv.conf names 127.0.0.1 (30 s a query, one attempt), where a
// UDP socket on port 53 takes the queries and answers none. The real
// getaddrinfo of the C library does the looking up.
#ifndef TESTS_QUOR_TRANSPORT_SUPPORT_SILENT_NAME_SERVER_H
#define TESTS_QUOR_TRANSPORT_SUPPORT_SILENT_NAME_SERVER_H

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace silent_dns {

struct Run {
  std::string skipped;    // why the namespaces could not be made; empty when they were
  bool returned = false;  // the probe returned within the wait
  int32_t result = -1;
  double seconds = 0;
  bool asked = false;  // a query reached the name server
};

namespace detail {

struct Report {
  char skipped[128];
  int32_t result;
  double seconds;
  bool asked;
};

inline bool writeFile(const char *path, const char *text) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool written = write(fd, text, std::strlen(text)) == static_cast<ssize_t>(std::strlen(text));
  return close(fd) == 0 && written;
}

// Namespaces of the child's own (a user namespace too when not root).
inline const char *enterNamespaces() {
  if (geteuid() != 0) {
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER) != 0) return "no user namespace";
    char map[64];
    std::snprintf(map, sizeof map, "0 %u 1", static_cast<unsigned>(uid));
    writeFile("/proc/self/setgroups", "deny");
    if (!writeFile("/proc/self/uid_map", map)) return "no uid map";
    std::snprintf(map, sizeof map, "0 %u 1", static_cast<unsigned>(gid));
    if (!writeFile("/proc/self/gid_map", map)) return "no gid map";
  }
  if (unshare(CLONE_NEWNS | CLONE_NEWNET) != 0) return "no mount and network namespaces";
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "mounts not private";
  return nullptr;
}

inline const char *bringUpLoopback() {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ifreq request = {};
  std::strcpy(request.ifr_name, "lo");
  bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags |= IFF_UP;
  up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  close(fd);
  return up ? nullptr : "loopback not brought up";
}

inline const char *pointResolverAtLoopback() {
  char path[] = "/tmp/silent-resolv-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return "no temporary file";
  close(fd);
  bool bound = writeFile(path, "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n") &&
               mount(path, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
  unlink(path);
  return bound ? nullptr : "resolv.conf not replaced";
}

// A UDP socket on 127.0.0.1:53 that is never read; -1 when none.
inline int silentServer() {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(53);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) return fd;
  close(fd);
  return -1;
}

[[noreturn]] inline void runChild(int out, const std::function<int32_t()> &probe) {
  Report report = {};
  const char *why = enterNamespaces();
  if (why == nullptr) why = bringUpLoopback();
  if (why == nullptr) why = pointResolverAtLoopback();
  int server = why == nullptr ? silentServer() : -1;
  if (why == nullptr && server < 0) why = "port 53 not bound";
  if (why != nullptr) {
    std::snprintf(report.skipped, sizeof report.skipped, "%s", why);
  } else {
    auto started = std::chrono::steady_clock::now();
    report.result = probe();
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char query[512];
    report.asked = recv(server, query, sizeof query, MSG_DONTWAIT) > 0;
  }
  ssize_t ignored = write(out, &report, sizeof report);
  (void)ignored;
  _exit(0);
}

}  // namespace detail

// Runs probe in such a child, waiting at most waitSeconds for its report.
inline Run withSilentNameServer(const std::function<int32_t()> &probe, double waitSeconds) {
  Run run;
  int channel[2];
  if (pipe(channel) != 0) {
    run.skipped = "no pipe";
    return run;
  }
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    detail::runChild(channel[1], probe);
  }
  close(channel[1]);
  detail::Report report = {};
  pollfd waiting = {channel[0], POLLIN, 0};
  bool reported = child > 0 && poll(&waiting, 1, static_cast<int>(waitSeconds * 1000)) == 1 &&
                  read(channel[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
  close(channel[0]);
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  run.skipped = report.skipped;
  run.returned = reported && run.skipped.empty();
  run.result = report.result;
  run.seconds = report.seconds;
  run.asked = report.asked;
  return run;
}

}  // namespace silent_dns

#endif
