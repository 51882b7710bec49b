// The entry points against servers that go silent or crawl: each call ends
// within its time limit with the step's failure code and leaves no
// connection behind, so the next call starts clean.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "quor.h"
#include "quor/transport/support/protocol_peer.h"
#include "quor/transport/support/silent_name_server.h"
#include "quor/transport/support/time_limits.h"

namespace {

using scripted::PeerConnection;

// Limits short enough for a test, long enough for a loaded machine.
constexpr const char *kConnect = "0.3";
constexpr const char *kIdle = "0.3";
constexpr const char *kExchange = "0.8";
// A call may take its limit plus this much.
constexpr double kSlackSeconds = 1.5;

class TimeLimits : public ::testing::Test {
 protected:
  void SetUp() override { protocol::resetLibraryState(); }
  void TearDown() override { protocol::resetLibraryState(); }

  static int16_t search(int port) {
    std::string host = "127.0.0.1", database = "db", words = "words";
    return QUERY_TITLES(2, 0, host.data(), database.data(), words.data(), port);
  }

  ScopedTimeLimits limits_{kConnect, kIdle, kExchange};
};

// Holds the connection open without a word until the client closes it;
// true when it did within the peer's wait.
bool silentUntilClosed(PeerConnection &connection) { return connection.clientClosed(); }

// Sends a response a byte every 100 ms, never idle yet never done, until
// the client has gone.
void trickle(PeerConnection &connection) {
  std::string reply = scripted::framed(std::string(200, 'r'));
  for (char byte : reply) {
    if (!connection.send(std::string(1, byte))) return;
    usleep(100000);
  }
}

TEST_F(TimeLimits, ASilentOrCrawlingServerFailsTheSearchStepWithFourInTime) {
  struct Case {
    const char *what;
    std::function<void(PeerConnection &)> after_connect;
  };
  const Case cases[] = {
      {"silent before the Init", [](PeerConnection &c) { silentUntilClosed(c); }},
      {"silent after the Init",
       [](PeerConnection &c) {
         protocol::acceptInit(c);
         c.readMessage();
         silentUntilClosed(c);
       }},
      {"silent after a header",
       [](PeerConnection &c) {
         protocol::acceptInit(c);
         c.readMessage();
         c.send(scripted::framed(std::string(40, 'h')).substr(0, 25));
         silentUntilClosed(c);
       }},
      {"never idle but past the exchange limit",
       [](PeerConnection &c) {
         protocol::acceptInit(c);
         c.readMessage();
         trickle(c);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    bool closed = false;
    scripted::ScriptedPeer peer;
    peer.serve(1, [&](PeerConnection &connection, int) {
      c.after_connect(connection);
      closed = true;
    });
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(search(peer.port()), QUOR_EXCHANGE_FAILED);
    EXPECT_LT(secondsSince(started), std::stod(kExchange) + kSlackSeconds);
    EXPECT_EQ(quor::state().connection, -1);
    peer.finish();
    EXPECT_TRUE(closed);
  }
}

TEST_F(TimeLimits, AfterALateAnswerTheNextStepConnectsAfreshAndIsServed) {
  protocol::ProtocolPeer good;
  good.serve({{scripted::framed(protocol::titlesResponse({{"id", 9}}))}});
  scripted::ScriptedPeer silent;
  silent.serve(1, [](PeerConnection &connection, int) {
    protocol::acceptInit(connection);
    connection.readMessage();
    silentUntilClosed(connection);
  });
  std::string host = "127.0.0.1", database = "db", words = "words";
  EXPECT_EQ(QUERY_TITLES(0, 0, host.data(), database.data(), words.data(), silent.port()), QUOR_EXCHANGE_FAILED);
  // Same host name: without the close the step would reuse the dead connection.
  EXPECT_EQ(QUERY_TITLES(2, 0, host.data(), database.data(), words.data(), good.port()), QUOR_OK);
  good.finish();
  silent.finish();
  DOC doc;
  EXPECT_EQ(GET_TITLES(0, &doc), QUOR_LAST_TITLE);
  EXPECT_EQ(doc.score, 9);
}

TEST_F(TimeLimits, ARetrievalTheServerStopsAnsweringFailsWithFourInTime) {
  scripted::ScriptedPeer peer;
  peer.serve(2, [](PeerConnection &connection, int index) {
    protocol::acceptInit(connection);
    connection.readMessage();
    if (index == 0)
      connection.sendMessage(protocol::titlesResponse({{"doc-id", 7, 50000, {"TEXT"}, "title"}}));
    else
      silentUntilClosed(connection);
  });
  ASSERT_EQ(search(peer.port()), QUOR_OK);
  auto started = std::chrono::steady_clock::now();
  char type[] = "TEXT";
  EXPECT_EQ(GET_DOCUMENT(0, type), QUOR_EXCHANGE_FAILED);
  EXPECT_LT(secondsSince(started), std::stod(kExchange) + kSlackSeconds);
  EXPECT_EQ(quor::state().connection, -1);
  EXPECT_EQ(peer.finish(), 2);
  unlink("quor.$$$");
}

// A listener whose queue is full: further connects are left unanswered.
class FullListener {
 public:
  FullListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address);
    listen(fd_, 0);
    socklen_t size = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &size);
    port_ = ntohs(address.sin_port);
    // Connect until one is left hanging: the queue is then full.
    for (int i = 0; i < 16 && !full_; i++) {
      int client = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address);
      clients_.push_back(client);
      pollfd waiting = {client, POLLOUT, 0};
      full_ = poll(&waiting, 1, 200) == 0;
    }
  }
  ~FullListener() {
    for (int client : clients_) close(client);
    close(fd_);
  }
  FullListener(const FullListener &) = delete;
  FullListener &operator=(const FullListener &) = delete;
  int port() const { return port_; }
  bool full() const { return full_; }

 private:
  int fd_;
  int port_ = 0;
  bool full_ = false;
  std::vector<int> clients_;
};

TEST_F(TimeLimits, AServerWhoseQueueIsFullFailsTheConnectWithTwoInTime) {
  FullListener listener;
  if (!listener.full()) GTEST_SKIP() << "this kernel answers connects beyond the listen queue";
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(search(listener.port()), QUOR_CONNECT_FAILED);
  EXPECT_LT(secondsSince(started), std::stod(kConnect) + kSlackSeconds);
  EXPECT_EQ(quor::state().connection, -1);
}

// The resolver would wait 30 s for the name server; the connect limit
// covers the lookup as it covers the connect.
TEST_F(TimeLimits, ANameTheResolverIsSlowToAnswerFailsTheSearchWithTwoInTime) {
  silent_dns::Run run = silent_dns::withSilentNameServer(
      [] {
        std::string host = "slow-name.quor.test", database = "db", words = "words";
        return static_cast<int32_t>(QUERY_TITLES(2, 0, host.data(), database.data(), words.data(), 7001));
      },
      20);
  if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
  ASSERT_TRUE(run.returned) << "still resolving after 20 s";
  EXPECT_TRUE(run.asked) << "the name never reached the name server";
  EXPECT_EQ(run.result, QUOR_CONNECT_FAILED);
  EXPECT_LT(run.seconds, std::stod(kConnect) + kSlackSeconds);
}

}  // namespace
