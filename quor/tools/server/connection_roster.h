// Which connections the server holds, in the order they went idle, so that
// the limits on their number and their time are decided in constant time:
// the one idle longest gives way when the server (or its address) is full,
// and the first to pass a time limit is always at the front. A connection
// whose request a worker is answering is in no idle order: it never gives
// way and never times out.
#ifndef QUOR_TOOLS_SERVER_CONNECTION_ROSTER_H
#define QUOR_TOOLS_SERVER_CONNECTION_ROSTER_H

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "quor/tools/server/connection_limits.h"

class ConnectionRoster {
 public:
  explicit ConnectionRoster(const ConnectionLimits &limits) : limits_(limits) {}

  // Room for a newcomer from address: the connections that must give way
  // first (closed and removed by the caller), or nothing when every
  // connection that would have to give way is being worked on.
  std::optional<std::vector<int>> makeRoom(const std::string &address) const;

  // The connection idle longest, when any is not being worked on.
  std::optional<int> idleLongest() const;

  // A new connection fd from address, idle since nowMs.
  void add(int fd, const std::string &address, int64_t nowMs);
  void remove(int fd);

  // Progress on fd's request or response at nowMs.
  void touch(int fd, int64_t nowMs);
  // A request (or a response) starts at nowMs: it must be whole within the
  // message limit.
  void startMessage(int fd, int64_t nowMs);
  // The request is whole and handed to a worker: out of every idle order.
  void startWork(int fd);
  // The worker answered at nowMs: the response starts to leave.
  void endWork(int fd, int64_t nowMs);
  // The response left: fd waits for its next request, idle since nowMs.
  void endMessage(int fd, int64_t nowMs);

  // The connections past a time limit at nowMs.
  std::vector<int> expired(int64_t nowMs) const;
  // When the next time limit passes (monotonic ms), or nothing.
  std::optional<int64_t> nextDeadline() const;

  size_t size() const { return entries_.size(); }
  size_t working() const { return working_; }

 private:
  struct Entry {
    std::string address;
    int64_t idleSinceMs = 0;
    int64_t messageSinceMs = 0;
    bool inMessage = false;
    bool working = false;
    std::list<int>::iterator idlePlace;     // in idle_ when not working
    std::list<int>::iterator peerPlace;     // in its peer's idle list when not working
    std::list<int>::iterator messagePlace;  // in messages_ when inMessage and not working
  };
  struct Peer {
    int connections = 0;
    std::list<int> idle;  // idle longest first
  };

  void enterIdleOrders(int fd, Entry &entry);
  void leaveIdleOrders(Entry &entry);
  void leaveMessages(Entry &entry);

  ConnectionLimits limits_;
  std::unordered_map<int, Entry> entries_;
  std::unordered_map<std::string, Peer> peers_;
  std::list<int> idle_;      // every connection not being worked on, idle longest first
  std::list<int> messages_;  // connections within a message, oldest first
  size_t working_ = 0;
};

#endif
