// The event loop on epoll: Linux's own readiness interface, level-triggered,
// with the loop's own timers (the idle orders of the roster) instead of a
// library's, since the limits decide which connection goes and when.
#include "quor/tools/server/event_loop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "quor/tools/server/service_manager.h"
#include "quor/transport/deadline.h"

namespace {

constexpr int kEventsAtOnce = 256;
constexpr int kAcceptsAtOnce = 1024;  // then the other events get their turn
constexpr int64_t kAcceptPauseMs = 100;
constexpr int64_t kCrowdingReportMs = 10000;
constexpr size_t kReadBlock = 16384;
// While workers answer, how long the loop may sleep before it takes in the
// answers sent in full (which do not wake it), so that their connections'
// time limits start again.
constexpr int64_t kCollectMs = 100;
// How long it sleeps when a connection's next request came before the
// worker's answer was handed in: the answer is a moment away, and its
// client waits for it.
constexpr int64_t kAwaitedMs = 1;

uint64_t tagOf(int fd, uint32_t generation) { return static_cast<uint64_t>(generation) << 32 | static_cast<uint32_t>(fd); }

// The peer's numeric address ("127.0.0.1", "::1"; a mapped IPv4 address as IPv4).
std::string addressOf(const sockaddr_storage &peer) {
  char text[INET6_ADDRSTRLEN] = "?";
  if (peer.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in &>(peer).sin_addr, text, sizeof text);
  } else if (peer.ss_family == AF_INET6) {
    const in6_addr &address = reinterpret_cast<const sockaddr_in6 &>(peer).sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&address))
      inet_ntop(AF_INET, address.s6_addr + 12, text, sizeof text);
    else
      inet_ntop(AF_INET6, &address, text, sizeof text);
  } else if (peer.ss_family == AF_UNIX) {
    return "local";
  }
  return text;
}

// How many requests of one connection a worker answers in a row before the
// others queued get their turn.
constexpr int kChainedAtMost = 64;

// How much of response the socket took without waiting; all of it cleared
// when the connection failed.
size_t sendAtOnce(int fd, std::string &response) {
  size_t sent = 0;
  while (sent < response.size()) {
    ssize_t wrote = send(fd, response.data() + sent, response.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;  // the loop sends the rest
    if (wrote <= 0) {
      response.clear();
      return 0;
    }
    sent += static_cast<size_t>(wrote);
  }
  return sent;
}

// Takes in what the client has sent already, without waiting, until a whole
// request is buffered: its status, or nothing when the client left or the
// connection failed.
std::optional<RequestReader::Status> readWaiting(int fd, RequestReader &reader) {
  char block[kReadBlock];
  for (;;) {
    RequestReader::Status status = reader.status();
    if (status != RequestReader::Incomplete) return status;
    ssize_t got = recv(fd, block, sizeof block, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return status;
    if (got <= 0) return std::nullopt;
    reader.take(block, static_cast<size_t>(got));
  }
}

bool outOfDescriptors(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

}  // namespace

EventLoop::EventLoop(std::vector<int> listeners, ServingSettings settings, ServedDatabase &database,
                     WorkerPool &workers, ServerLog &log)
    : listeners_(std::move(listeners)),
      settings_(std::move(settings)),
      database_(database),
      workers_(workers),
      log_(log),
      roster_(settings_.limits),
      scratch_(kReadBlock) {}

EventLoop::~EventLoop() {
  for (auto &[fd, connection] : connections_) close(fd);
  for (int listener : listeners_) close(listener);
  for (int fd : {epoll_, signals_, wake_})
    if (fd >= 0) close(fd);
}

bool EventLoop::start(std::string &error) {
  sigset_t stops;
  sigemptyset(&stops);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stops, signal);
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  signals_ = signalfd(-1, &stops, SFD_NONBLOCK | SFD_CLOEXEC);
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (epoll_ < 0 || signals_ < 0 || wake_ < 0) {
    error = std::string("cannot set up the event loop: ") + std::strerror(errno);
    return false;
  }
  std::vector<int> watched = listeners_;
  watched.push_back(signals_);
  watched.push_back(wake_);
  for (int fd : watched) {
    epoll_event event = {EPOLLIN, {.u64 = tagOf(fd, 0)}};
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
      error = std::string("cannot watch a socket: ") + std::strerror(errno);
      return false;
    }
  }
  return true;
}

EventLoop::Ending EventLoop::run(std::string &error) {
  if (!start(error)) return Failed;
  epoll_event events[kEventsAtOnce];
  for (;;) {
    int ready = epoll_wait(epoll_, events, kEventsAtOnce, waitMs(monotonicMs()));
    if (ready < 0 && errno != EINTR) {
      error = std::string("the event loop failed: ") + std::strerror(errno);
      return Failed;
    }
    int64_t now = monotonicMs();
    for (int i = 0; i < ready; i++) dispatch(events[i], now);
    takeAnswers(now);
    for (int fd : roster_.expired(now)) closeConnection(fd);
    if (acceptPausedUntilMs_ != 0 && now >= acceptPausedUntilMs_) resumeAccepting();
    reportCrowding(now);
    if (stopping_ && (connections_.empty() || now >= drainEndMs_)) break;
  }
  if (roster_.working() == 0) return Drained;
  error = std::to_string(roster_.working()) + " requests still running after " + std::to_string(kDrainMs / 1000) +
          " seconds were abandoned";
  return Abandoned;
}

void EventLoop::dispatch(const epoll_event &event, int64_t nowMs) {
  int fd = static_cast<int>(event.data.u64 & 0xffffffffu);
  auto generation = static_cast<uint32_t>(event.data.u64 >> 32);
  if (generation == 0) {
    if (fd == signals_) {
      onSignal(nowMs);
    } else if (fd == wake_) {
      uint64_t count;
      ssize_t ignored = read(wake_, &count, sizeof count);  // the counter is only a wake-up
      (void)ignored;
    } else if (!stopping_) {
      acceptFrom(fd, nowMs);
    }
    return;
  }
  auto found = connections_.find(fd);
  if (found == connections_.end() || found->second.generation != generation) return;  // closed meanwhile
  found->second.watching = 0;  // one-shot: reported, now disarmed
  if (found->second.phase == Connection::Working) {
    // The worker armed it again and its next request came before the loop
    // took the answer in: taken in now, it is armed again.
    found->second.firedWhileWorking = true;
    takeAnswers(nowMs);
    found = connections_.find(fd);
    if (found == connections_.end() || found->second.generation != generation) return;
    if (found->second.phase == Connection::Working) {  // the answer is on its way
      found->second.awaited = true;
      awaited_++;
      return;
    }
  }
  Connection &connection = found->second;
  if (connection.phase == Connection::Reading)
    readRequest(fd, connection, nowMs);
  else if (connection.phase == Connection::Sending)
    sendResponse(fd, connection, nowMs);
}

void EventLoop::acceptFrom(int listener, int64_t nowMs) {
  for (int i = 0; i < kAcceptsAtOnce && acceptPausedUntilMs_ == 0; i++) {
    sockaddr_storage peer = {};
    socklen_t size = sizeof peer;
    int fd = accept4(listener, reinterpret_cast<sockaddr *>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      admit(fd, addressOf(peer), nowMs);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (!outOfDescriptors(errno)) return;  // EAGAIN: all taken
    // No descriptor for the newcomer: the idle longest gives way, or, when
    // all are busy, the queue waits a moment instead of spinning.
    std::optional<int> idle = roster_.idleLongest();
    if (idle) {
      closeConnection(*idle);
      gaveWay_++;
    } else {
      pauseAccepting(nowMs + kAcceptPauseMs);
    }
  }
}

void EventLoop::admit(int fd, const std::string &address, int64_t nowMs) {
  std::optional<std::vector<int>> room = roster_.makeRoom(address);
  if (!room) {
    close(fd);
    refused_++;
    return;
  }
  for (int giving : *room) closeConnection(giving);
  gaveWay_ += static_cast<int64_t>(room->size());
  // Each answer is one whole message: it leaves at once, not held back
  // until the client acknowledges the one before (a local socket ignores it).
  int yes = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  Connection &connection = connections_[fd];
  connection.generation = nextGeneration_++;
  if (nextGeneration_ == 0) nextGeneration_ = 1;  // 0 tags the loop's own descriptors
  connection.address = address;
  roster_.add(fd, address, nowMs);
  watch(fd, connection, EPOLLIN);
}

void EventLoop::readRequest(int fd, Connection &connection, int64_t nowMs) {
  for (;;) {
    ssize_t got = recv(fd, scratch_.data(), scratch_.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      watch(fd, connection, EPOLLIN);
      return;
    }
    if (got <= 0) {  // the client left, or the connection failed
      closeConnection(fd);
      return;
    }
    if (!connection.reader.started()) roster_.startMessage(fd, nowMs);
    roster_.touch(fd, nowMs);
    if (actOn(fd, connection, connection.reader.take(scratch_.data(), static_cast<size_t>(got)), nowMs)) return;
  }
}

bool EventLoop::actOn(int fd, Connection &connection, RequestReader::Status status, int64_t nowMs) {
  if (status == RequestReader::NotARequest) {
    log_.warning(connection.address + " sent what is not a request; closed");
    closeConnection(fd);
    return true;
  }
  if (status == RequestReader::Whole) {
    handOver(fd, connection, nowMs);
    return true;
  }
  return false;
}

void EventLoop::handOver(int fd, Connection &connection, int64_t nowMs) {
  // Not watched while a worker answers: the next request waits in the
  // kernel, and a hang-up is seen when the answer is sent. Reported, the
  // one-shot watch is disarmed already; armed (a request that came with
  // the last one), it is taken off.
  if (connection.watching != 0) {
    epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    connection.registered = false;
    connection.watching = 0;
  }
  connection.firedWhileWorking = false;
  connection.phase = Connection::Working;
  roster_.startWork(fd);
  Request request{fd,
                  connection.generation,
                  connection.registered,
                  connection.reader.takeApdu(),
                  connection.session,
                  connection.address,
                  nowMs,
                  std::move(connection.reader)};
  connection.reader = RequestReader();
  if (isInitRequest(request.apdu.data(), static_cast<int32_t>(request.apdu.size()))) {
    answer(std::move(request), false);
    return;
  }
  workers_.submit([this, request = std::move(request)]() mutable { answer(std::move(request), true); });
}

// On a worker (on the loop for an Init, which needs no engine). The answer
// is sent from here when the socket takes it at once (as it nearly always
// does), so the client waits for no other thread. A worker then answers
// the requests the client already sent behind it (a retrieval keeps many
// on the way), up to kChainedAtMost and while no other request waits for
// a worker, without a round through the loop. The
// connection is watched again before the loop hears of it, and the loop,
// seeing its next request early, first takes the answers in.
void EventLoop::answer(Request request, bool onWorker) {
  thread_local std::vector<char> out(kServerMessageLimit + 1);
  Answered answered{request.fd, request.generation, std::string(), 0, request.session, RequestReader()};
  for (int count = 1;; count++) {
    std::shared_ptr<SearchEngine> engine = database_.current();
    ServerContext context{*engine, settings_.host, settings_.database, settings_.caps};
    RequestReport report;
    int32_t length = answerRequest(context, answered.session, request.apdu.data(),
                                   static_cast<int32_t>(request.apdu.size()), out.data(), report);
    int64_t answeredMs = monotonicMs();
    answered.response = length > 0 ? framedResponse(out.data(), length) : std::string();
    answered.sent = sendAtOnce(request.fd, answered.response);
    log_.request(request.address, report, length > 0, answeredMs - request.receivedMs);
    if (answered.response.empty() || answered.sent < answered.response.size()) break;
    // Others' requests waiting go first: the next goes to the back of the queue.
    if (!onWorker || count == kChainedAtMost || stopping_.load() || workers_.busy()) break;
    std::optional<RequestReader::Status> next = readWaiting(request.fd, request.reader);
    if (!next) answered.response.clear();
    // Not a request: the loop says so and closes.
    if (next != RequestReader::Whole) break;
    request.apdu = request.reader.takeApdu();
    request.receivedMs = monotonicMs();
  }
  // With the next request begun already, the loop goes on with it when the
  // answer has left: the socket has no news to wake it with.
  bool more = request.reader.started();
  answered.reader = std::move(request.reader);
  bool whole = !answered.response.empty() && answered.sent == answered.response.size();
  if (whole && !more) {
    epoll_event event = {EPOLLIN | EPOLLONESHOT, {.u64 = tagOf(request.fd, request.generation)}};
    if (epoll_ctl(epoll_, request.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, request.fd, &event) != 0)
      answered.response.clear();
  }
  answered.watched = whole && !more && !answered.response.empty();
  // A connection answered in full and watched needs nothing of the loop
  // now: it takes the answer in when it next wakes (within kCollectMs).
  bool urgent = !answered.watched;
  {
    std::lock_guard<std::mutex> hold(answeredLock_);
    answered_.push_back(std::move(answered));
  }
  if (urgent) {
    uint64_t one = 1;
    ssize_t ignored = write(wake_, &one, sizeof one);
    (void)ignored;  // the counter is only a wake-up
  }
}

void EventLoop::takeAnswers(int64_t nowMs) {
  std::vector<Answered> answers;
  {
    std::lock_guard<std::mutex> hold(answeredLock_);
    answers.swap(answered_);
  }
  for (Answered &answered : answers) {
    auto found = connections_.find(answered.fd);
    if (found == connections_.end() || found->second.generation != answered.generation) continue;
    Connection &connection = found->second;
    if (connection.awaited) {
      connection.awaited = false;
      awaited_--;
    }
    if (answered.response.empty()) {
      closeConnection(answered.fd);
      continue;
    }
    connection.phase = Connection::Sending;
    connection.session = answered.session;
    connection.reader = std::move(answered.reader);
    connection.sent = answered.sent;
    roster_.endWork(answered.fd, nowMs);
    if (connection.sent < answered.response.size()) {
      connection.response = std::move(answered.response);
      sendResponse(answered.fd, connection, nowMs);
      continue;
    }
    if (answered.watched) {
      connection.registered = true;
      connection.watching = connection.firedWhileWorking ? 0u : static_cast<uint32_t>(EPOLLIN);
    }
    finishResponse(answered.fd, connection, nowMs);
  }
}

void EventLoop::sendResponse(int fd, Connection &connection, int64_t nowMs) {
  while (connection.sent < connection.response.size()) {
    ssize_t wrote =
        send(fd, connection.response.data() + connection.sent, connection.response.size() - connection.sent,
             MSG_NOSIGNAL);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      watch(fd, connection, EPOLLOUT);
      return;
    }
    if (wrote <= 0) {
      closeConnection(fd);
      return;
    }
    connection.sent += static_cast<size_t>(wrote);
    roster_.touch(fd, nowMs);
  }
  finishResponse(fd, connection, nowMs);
}

void EventLoop::finishResponse(int fd, Connection &connection, int64_t nowMs) {
  std::string().swap(connection.response);  // an idle connection keeps no buffer
  connection.phase = Connection::Reading;
  roster_.endMessage(fd, nowMs);
  if (stopping_) {
    closeConnection(fd);
    return;
  }
  if (connection.reader.started()) {
    roster_.startMessage(fd, nowMs);
    if (actOn(fd, connection, connection.reader.status(), nowMs)) return;
  }
  watch(fd, connection, EPOLLIN);
}

void EventLoop::onSignal(int64_t nowMs) {
  signalfd_siginfo info;
  while (read(signals_, &info, sizeof info) == sizeof info) {
    if (info.ssi_signo == SIGHUP) {
      reload();
    } else if (stopping_) {
      drainEndMs_ = nowMs;  // asked twice: no more waiting
    } else {
      beginStop(nowMs);
    }
  }
}

void EventLoop::beginStop(int64_t nowMs) {
  stopping_ = true;
  drainEndMs_ = nowMs + kDrainMs;
  notifyServiceManager("STOPPING=1");
  log_.note("quor-server: stopping; " + std::to_string(roster_.working()) + " requests being answered finish first");
  for (int listener : listeners_) close(listener);
  listeners_.clear();
  std::vector<int> waiting;
  for (const auto &[fd, connection] : connections_)
    if (connection.phase == Connection::Reading) waiting.push_back(fd);
  for (int fd : waiting) closeConnection(fd);
}

void EventLoop::reload() {
  std::string error;
  if (!log_.reopen(error)) log_.error(error);
  notifyServiceManager("RELOADING=1");
  // Listing a large folder takes a while: a worker does it.
  workers_.submit([this] {
    std::string failure;
    if (database_.open(failure))
      log_.note("quor-server: database " + settings_.database + " reopened " + database_.where());
    else
      log_.error("cannot reopen the database, still serving the one open: " + failure);
    notifyServiceManager("READY=1");
  });
}

void EventLoop::closeConnection(int fd) {
  roster_.remove(fd);
  auto found = connections_.find(fd);
  if (found != connections_.end()) {
    if (found->second.awaited) awaited_--;
    connections_.erase(found);
  }
  close(fd);  // which also ends its watch
}

void EventLoop::watch(int fd, Connection &connection, uint32_t events) {
  if (connection.watching == events) return;
  epoll_event event = {events | EPOLLONESHOT, {.u64 = tagOf(fd, connection.generation)}};
  if (epoll_ctl(epoll_, connection.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &event) != 0) {
    log_.error(std::string("cannot watch a connection: ") + std::strerror(errno));
    closeConnection(fd);
    return;
  }
  connection.registered = true;
  connection.watching = events;
}

void EventLoop::pauseAccepting(int64_t untilMs) {
  acceptPausedUntilMs_ = untilMs;
  for (int listener : listeners_) epoll_ctl(epoll_, EPOLL_CTL_DEL, listener, nullptr);
  log_.warning("out of descriptors with every connection busy; accepting again in a moment");
}

void EventLoop::resumeAccepting() {
  acceptPausedUntilMs_ = 0;
  for (int listener : listeners_) {
    epoll_event event = {EPOLLIN, {.u64 = tagOf(listener, 0)}};
    epoll_ctl(epoll_, EPOLL_CTL_ADD, listener, &event);
  }
}

// Crowding is reported at most every kCrowdingReportMs, so that a crowd
// cannot fill the log.
void EventLoop::reportCrowding(int64_t nowMs) {
  if ((gaveWay_ == 0 && refused_ == 0) || nowMs < nextCrowdingReportMs_) return;
  log_.warning("full (" + std::to_string(settings_.limits.maxConnections) + " connections, " +
               std::to_string(settings_.limits.maxPerAddress) + " an address): " + std::to_string(gaveWay_) +
               " idle connections gave way to newcomers, " + std::to_string(refused_) +
               " newcomers were closed with every connection busy");
  gaveWay_ = 0;
  refused_ = 0;
  nextCrowdingReportMs_ = nowMs + kCrowdingReportMs;
}

int EventLoop::waitMs(int64_t nowMs) const {
  std::optional<int64_t> next = roster_.nextDeadline();
  auto sooner = [&next](int64_t at) {
    if (!next || at < *next) next = at;
  };
  if (stopping_) sooner(drainEndMs_);
  if (acceptPausedUntilMs_ != 0) sooner(acceptPausedUntilMs_);
  if (gaveWay_ != 0 || refused_ != 0) sooner(nextCrowdingReportMs_);
  int64_t most = awaited_ > 0 ? kAwaitedMs : roster_.working() > 0 ? kCollectMs : 60000;
  if (!next) return roster_.working() > 0 ? static_cast<int>(most) : -1;
  return static_cast<int>(std::clamp<int64_t>(*next - nowMs, 0, most));
}
