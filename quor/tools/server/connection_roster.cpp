// The idle orders of the server's connections.
#include "quor/tools/server/connection_roster.h"

// The address's own limit is applied first, then the server's. Nothing is changed here: the caller
// removes the connections named before it adds the newcomer.
std::optional<std::vector<int>> ConnectionRoster::makeRoom(const std::string &address) const {
  std::vector<int> giveWay;
  auto peer = peers_.find(address);
  if (peer != peers_.end() && peer->second.connections >= limits_.maxPerAddress) {
    // With its address full and working throughout, a newcomer is refused even if other addresses
    // have idle connections.
    if (peer->second.idle.empty()) return std::nullopt;
    giveWay.push_back(peer->second.idle.front());
  }
  // Counted as if the first to give way had left: at 10000 of 10000 with one already chosen, 9999
  // remain and no second is needed.
  if (entries_.size() - giveWay.size() >= static_cast<size_t>(limits_.maxConnections)) {
    auto oldest = idle_.begin();
    // The one already chosen may also be the oldest overall; skipping it keeps a descriptor from
    // being listed twice.
    if (oldest != idle_.end() && !giveWay.empty() && *oldest == giveWay[0]) ++oldest;
    if (oldest == idle_.end()) return std::nullopt;
    giveWay.push_back(*oldest);
  }
  return giveWay;
}

std::optional<int> ConnectionRoster::idleLongest() const {
  if (idle_.empty()) return std::nullopt;
  return idle_.front();
}

void ConnectionRoster::add(int fd, const std::string &address, int64_t nowMs) {
  Entry &entry = entries_[fd];
  entry.address = address;
  entry.idleSinceMs = nowMs;
  // This creates the peer when it is new, which enterIdleOrders needs since it looks the peer up
  // with at().
  peers_[address].connections++;
  enterIdleOrders(fd, entry);
}

void ConnectionRoster::remove(int fd) {
  auto found = entries_.find(fd);
  if (found == entries_.end()) return;
  Entry &entry = found->second;
  if (entry.working) {
    working_--;
  } else {
    leaveIdleOrders(entry);
    leaveMessages(entry);
  }
  auto peer = peers_.find(entry.address);
  // The peer goes with its last connection, so the map holds only addresses now connected.
  if (--peer->second.connections == 0) peers_.erase(peer);
  entries_.erase(found);
}

// Moving fd to the back keeps both idle orders sorted by time, as long as nowMs never decreases.
// The message start stays, so a client sending in trickles still meets the message limit.
void ConnectionRoster::touch(int fd, int64_t nowMs) {
  Entry &entry = entries_.at(fd);
  if (entry.working) return;
  leaveIdleOrders(entry);
  entry.idleSinceMs = nowMs;
  enterIdleOrders(fd, entry);
}

void ConnectionRoster::startMessage(int fd, int64_t nowMs) {
  Entry &entry = entries_.at(fd);
  leaveMessages(entry);
  entry.inMessage = true;
  entry.messageSinceMs = nowMs;
  entry.messagePlace = messages_.insert(messages_.end(), fd);
}

void ConnectionRoster::startWork(int fd) {
  Entry &entry = entries_.at(fd);
  if (entry.working) return;
  leaveIdleOrders(entry);
  leaveMessages(entry);
  entry.working = true;
  working_++;
}

void ConnectionRoster::endWork(int fd, int64_t nowMs) {
  Entry &entry = entries_.at(fd);
  if (!entry.working) return;
  entry.working = false;
  working_--;
  entry.idleSinceMs = nowMs;
  enterIdleOrders(fd, entry);
  // The response gets a message limit of its own, not what the request left over.
  startMessage(fd, nowMs);
}

void ConnectionRoster::endMessage(int fd, int64_t nowMs) {
  Entry &entry = entries_.at(fd);
  leaveMessages(entry);
  touch(fd, nowMs);
}

std::vector<int> ConnectionRoster::expired(int64_t nowMs) const {
  std::vector<int> late;
  for (int fd : idle_) {
    // A limit counts as passed at the exact millisecond nextDeadline gives, so a wake-up then
    // finds the connection.
    if (entries_.at(fd).idleSinceMs + limits_.idleMs > nowMs) break;
    late.push_back(fd);
  }
  for (int fd : messages_) {
    const Entry &entry = entries_.at(fd);
    if (entry.messageSinceMs + limits_.messageMs > nowMs) break;
    // Idle too, it is listed already.
    if (entry.idleSinceMs + limits_.idleMs > nowMs) late.push_back(fd);
  }
  return late;
}

std::optional<int64_t> ConnectionRoster::nextDeadline() const {
  std::optional<int64_t> next;
  if (!idle_.empty()) next = entries_.at(idle_.front()).idleSinceMs + limits_.idleMs;
  if (!messages_.empty()) {
    int64_t message = entries_.at(messages_.front()).messageSinceMs + limits_.messageMs;
    if (!next || message < *next) next = message;
  }
  return next;
}

void ConnectionRoster::enterIdleOrders(int fd, Entry &entry) {
  entry.idlePlace = idle_.insert(idle_.end(), fd);
  std::list<int> &peerIdle = peers_.at(entry.address).idle;
  entry.peerPlace = peerIdle.insert(peerIdle.end(), fd);
}

// Only for a connection not working: the stored places are stale once erased, and no flag guards
// them here.
void ConnectionRoster::leaveIdleOrders(Entry &entry) {
  idle_.erase(entry.idlePlace);
  peers_.at(entry.address).idle.erase(entry.peerPlace);
}

void ConnectionRoster::leaveMessages(Entry &entry) {
  if (!entry.inMessage) return;
  messages_.erase(entry.messagePlace);
  entry.inMessage = false;
}
