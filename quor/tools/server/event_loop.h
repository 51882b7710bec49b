// The one thread that owns every socket: it accepts clients, reads their
// requests as bytes arrive, hands each whole request to the workers, writes
// the answers back, and enforces the connection limits and time limits. A
// connection waiting for its client costs a descriptor and what it has sent
// so far, no thread. SIGTERM or SIGINT stop it (requests being answered
// finish first, for at most kDrainMs), SIGHUP reopens the log and the
// database; the caller blocks these signals in every thread before any
// thread starts.
#ifndef QUOR_TOOLS_SERVER_EVENT_LOOP_H
#define QUOR_TOOLS_SERVER_EVENT_LOOP_H

#include <sys/epoll.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "quor/tools/server/connection_limits.h"
#include "quor/tools/server/connection_roster.h"
#include "quor/tools/server/replies.h"
#include "quor/tools/server/request_caps.h"
#include "quor/tools/server/served_database.h"
#include "quor/tools/server/server_log.h"
#include "quor/tools/server/session.h"
#include "quor/tools/server/worker_pool.h"

struct ServingSettings {
  ConnectionLimits limits;
  RequestCaps caps;
  std::string host;  // as the identifiers name it
  std::string database;
};

class EventLoop {
 public:
  EventLoop(std::vector<int> listeners, ServingSettings settings, ServedDatabase &database, WorkerPool &workers,
            ServerLog &log);
  ~EventLoop();
  EventLoop(const EventLoop &) = delete;
  EventLoop &operator=(const EventLoop &) = delete;

  // Serves until told to stop: Drained when every request being answered
  // finished; Abandoned when some were still running at the end of the
  // drain (the workers then must not be waited for); Failed when the loop
  // could not go on. The reason in error for the last two.
  enum Ending { Drained, Abandoned, Failed };
  Ending run(std::string &error);

  static constexpr int64_t kDrainMs = 5000;

 private:
  struct Connection {
    enum Phase { Reading, Working, Sending } phase = Reading;
    uint32_t generation = 0;  // tells a stale event from one for a reused descriptor
    bool registered = false;  // with epoll, one-shot: an event reported disarms it
    uint32_t watching = 0;    // the events armed, 0 when disarmed
    bool firedWhileWorking = false;  // re-armed by the worker and fired before the loop took the answer
    bool awaited = false;            // fired so, and the answer not yet handed in
    std::string address;
    RequestReader reader;
    SessionLimits session;
    std::string response;
    size_t sent = 0;
  };
  // A whole request for a worker, with the connection's reader, which the
  // worker holds while it answers.
  struct Request {
    int fd;
    uint32_t generation;
    bool registered;
    std::string apdu;
    SessionLimits session;
    std::string address;
    int64_t receivedMs;
    RequestReader reader;
  };
  // What a worker did with a request (and those it answered behind it).
  struct Answered {
    int fd;
    uint32_t generation;
    std::string response;  // the last; empty: no answer, or the connection ended: close
    size_t sent;           // how much of it the worker could send at once
    SessionLimits session;
    RequestReader reader;  // what arrived after the last request answered
    bool watched = false;  // the worker watches the connection again
  };

  bool start(std::string &error);
  void dispatch(const epoll_event &event, int64_t nowMs);
  void acceptFrom(int listener, int64_t nowMs);
  void admit(int fd, const std::string &address, int64_t nowMs);
  void readRequest(int fd, Connection &connection, int64_t nowMs);
  void handOver(int fd, Connection &connection, int64_t nowMs);
  void answer(Request request, bool onWorker);
  // Hands over a whole request, or closes a connection that sent no
  // request; true when it did either.
  bool actOn(int fd, Connection &connection, RequestReader::Status status, int64_t nowMs);
  void takeAnswers(int64_t nowMs);
  void sendResponse(int fd, Connection &connection, int64_t nowMs);
  void finishResponse(int fd, Connection &connection, int64_t nowMs);
  void onSignal(int64_t nowMs);
  void beginStop(int64_t nowMs);
  void reload();
  void closeConnection(int fd);
  void watch(int fd, Connection &connection, uint32_t events);
  void pauseAccepting(int64_t untilMs);
  void resumeAccepting();
  void reportCrowding(int64_t nowMs);
  int waitMs(int64_t nowMs) const;

  std::vector<int> listeners_;
  ServingSettings settings_;
  ServedDatabase &database_;
  WorkerPool &workers_;
  ServerLog &log_;
  ConnectionRoster roster_;
  std::unordered_map<int, Connection> connections_;
  uint32_t nextGeneration_ = 1;
  int epoll_ = -1;
  int signals_ = -1;
  int wake_ = -1;  // an eventfd the workers raise when they answered
  std::mutex answeredLock_;
  std::vector<Answered> answered_;
  int awaited_ = 0;  // connections whose next request came before their answer was handed in
  std::atomic<bool> stopping_{false};  // read by the workers too
  int64_t drainEndMs_ = 0;
  int64_t acceptPausedUntilMs_ = 0;  // out of descriptors: 0 when accepting
  int64_t gaveWay_ = 0;              // connections closed for newcomers since the last report
  int64_t refused_ = 0;              // newcomers closed, every candidate busy
  int64_t nextCrowdingReportMs_ = 0;
  std::vector<char> scratch_;
};

#endif
