/*
 * Runs single request and response exchanges over real sockets, with a scripted peer that answers
 * well, badly, late or not at all. Client owns the connection and the response buffer, and each
 * test hands the peer a script before connecting. Values a script stores in the test's variables
 * are read after finish(), when the script has ended. The last tests call the stream reader
 * directly, without a header or a peer.
 */
#include "quor/transport/exchange.h"

#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "quor/transport/connection.h"
#include "quor/transport/support/scripted_peer.h"

namespace {

using scripted::PeerConnection;
using scripted::ScriptedPeer;

// The response limit passed in every exchange here; it also sizes the response buffers.
constexpr int32_t kLimit = 100;

// A request buffer with room for the header and apdu.
std::vector<char> requestHolding(const std::string &apdu) {
  // The APDU starts at offset 25, behind the space the exchange fills with the header, and one
  // spare byte follows. "abc" gives 29 bytes with the text at 25 to 27.
  std::vector<char> message(25 + apdu.size() + 1);
  apdu.copy(message.data() + 25, apdu.size());
  return message;
}

// Owns its descriptor and closes it at the end of the scope unless it is negative. A test that
// closes the connection earlier must therefore set fd to -1.
struct Client {
  explicit Client(int port) : fd(connect_to_server("127.0.0.1", port)) {}
  ~Client() {
    if (fd >= 0) close_connection_to_server(fd);
  }
  // One exchange of apdu; the response APDU lands in response from offset 25.
  int32_t exchange(const std::string &apdu) {
    std::vector<char> request = requestHolding(apdu);
    return interpret_message(request.data(), static_cast<int32_t>(apdu.size()), response.data(), kLimit, fd, 0);
  }
  // length must be the positive or zero result of an exchange; a negative one would turn into a
  // huge size.
  std::string responseApdu(int32_t length) const { return std::string(response.data() + 25, length); }
  int32_t fd;
  // Header, largest APDU and a closing zero, 126 bytes in all. The '#' filling makes a zero found
  // later one that the exchange wrote.
  std::vector<char> response = std::vector<char>(25 + kLimit + 1, '#');
};

TEST(Exchange, SendsHeaderAndApduAndReadsOneResponse) {
  const std::string apdu(123, 'a');
  std::string received;
  ScriptedPeer peer;
  peer.serve(1, [&](PeerConnection &connection, int) {
    // 25 header bytes and 123 of APDU make 148.
    received = connection.readBytes(148);
    connection.sendMessage("answer");
  });
  Client client(peer.port());
  ASSERT_GE(client.fd, 0);
  int32_t length = client.exchange(apdu);
  peer.finish();
  // The header is ten digits of length, the type, the version, a ten-character server name padded
  // with blanks, and three single characters.
  EXPECT_EQ(received, "0000000123z2quor        0" + apdu);
  ASSERT_EQ(length, 6);
  EXPECT_EQ(client.responseApdu(6), "answer");
  EXPECT_EQ(client.response[25 + 6], '\0') << "no zero byte after the response";
}

TEST(Exchange, AcceptsWhatEveryWellFramedResponseLooksLike) {
  struct Case {
    const char *what;
    std::string sent;
    std::string apdu;
  };
  // None of the stray bytes is '0', the character each of these headers starts with. The last case
  // fills offsets 25 to 124, which leaves just the byte at 125 for a closing zero.
  const Case cases[] = {
      {"stray bytes ahead of the header", "xyz\r\n" + scripted::framed("hello"), "hello"},
      {"upper-case type", scripted::framed("hello", 'Z'), "hello"},
      {"response exactly at the limit", scripted::framed(std::string(kLimit, 'L')), std::string(kLimit, 'L')},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPeer peer;
    peer.serve(1, [&](PeerConnection &connection, int) {
      connection.readMessage();
      connection.send(c.sent);
    });
    Client client(peer.port());
    int32_t length = client.exchange("request");
    peer.finish();
    ASSERT_EQ(length, static_cast<int32_t>(c.apdu.size()));
    EXPECT_EQ(client.responseApdu(length), c.apdu);
  }
}

TEST(Exchange, AHeaderClaimingMoreThanTheLimitIsRefusedWithoutReadingOn) {
  // The peer claims about 1 GB and then stays silent: draining would wait.
  ScriptedPeer peer;
  std::atomic<bool> done{false};
  peer.serve(1, [&](PeerConnection &connection, int) {
    connection.readMessage();
    connection.send(std::string("0999999999z2quor        0") + std::string(kLimit, 'x'));
    // Holds the connection open for up to 5 seconds (100 waits of 50 ms), so an exchange that
    // tried to read the claimed length would overrun the 2 second bound below.
    for (int i = 0; i < 100 && !done; i++) usleep(50000);
  });
  Client client(peer.port());
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(client.exchange("one"), 0);
  // Releases the script at once; otherwise finish() would wait out the rest of its 5 seconds.
  done = true;
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  peer.finish();
}

TEST(Exchange, AStreamWithoutAHeaderEndsOnceTheWorkingLengthIsSkipped) {
  // Bytes that are never '0' keep coming; the exchange must not wait for
  // the stream to end, nor read it a byte at a time for ever.
  ScriptedPeer peer;
  size_t sent = 0;
  peer.serve(1, [&](PeerConnection &connection, int) {
    connection.readMessage();
    const std::string block(512, 'x');
    auto started = std::chrono::steady_clock::now();
    // The 5 second cap ends the script even if the client never gives up, so a failing test still
    // finishes.
    while (std::chrono::steady_clock::now() - started < std::chrono::seconds(5) && connection.send(block)) {
      sent += block.size();
      usleep(1000);
    }
  });
  Client client(peer.port());
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(client.exchange("one"), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  // The client must close before finish(), so that the peer's send can fail and end its loop
  // early. Setting fd to -1 keeps the destructor from closing the same number again.
  close_connection_to_server(client.fd);
  client.fd = -1;
  peer.finish();
  EXPECT_GT(sent, static_cast<size_t>(kLimit)) << "the peer did not get to send";
}

TEST(Exchange, APeerThatEndsEarlyFailsTheExchangeWithoutHanging) {
  struct Case {
    const char *what;
    std::string sentBeforeClosing;
  };
  // Each case stops at a later point: before any byte, before a header, after 8 of its 25 bytes,
  // right after it, and after "he", 2 of the 5 bytes it promises.
  const Case cases[] = {
      {"nothing", ""},
      {"stray bytes only", "abc"},
      {"part of a header", "00000000"},
      {"header without its APDU", scripted::framed("hello").substr(0, 25)},
      {"part of the APDU", scripted::framed("hello").substr(0, 27)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPeer peer;
    peer.serve(1, [&](PeerConnection &connection, int) {
      connection.readMessage();
      connection.send(c.sentBeforeClosing);
    });
    Client client(peer.port());
    EXPECT_EQ(client.exchange("request"), 0);
    peer.finish();
  }
}

TEST(Exchange, WritingToAPeerThatHasGoneFailsWithoutEndingTheProcess) {
  ScriptedPeer peer;
  peer.serve(1, [](PeerConnection &connection, int) { connection.closeNow(); });
  Client client(peer.port());
  // Waiting here makes sure the peer has closed before the client writes. Such a write can raise
  // SIGPIPE, which ends a process that neither ignores nor suppresses it.
  peer.finish();
  // The first send may still be accepted by the kernel; the second meets the
  // reset connection. Either way each exchange fails and we are still here.
  EXPECT_EQ(client.exchange(std::string(50, 'a')), 0);
  EXPECT_EQ(client.exchange(std::string(50, 'b')), 0);
}

// Set in the signal handler and polled by the peer's script while the client waits, hence atomic.
std::atomic<bool> interrupted{false};

void noteInterruption(int) { interrupted = true; }

TEST(Exchange, ASignalWhileWaitingForTheResponseDoesNotFailIt) {
  struct sigaction action = {};
  action.sa_handler = noteInterruption;  // no SA_RESTART: blocking calls fail with EINTR
  struct sigaction previous;
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  interrupted = false;
  // Taken here because pthread_self() inside the script would name the thread that runs the
  // script, not the one blocked in the exchange.
  pthread_t client = pthread_self();
  ScriptedPeer peer;
  peer.serve(1, [client](PeerConnection &connection, int) {
    connection.readMessage();
    // Give the client time to block in its read, then interrupt it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pthread_kill(client, SIGUSR1);
    // Holds the answer back until the handler has run, for at most 5 seconds. Sent sooner, it
    // could complete the read before the signal arrived, and the test would prove nothing.
    for (int i = 0; i < 500 && !interrupted; i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    connection.sendMessage("late answer");
  });
  Client exchanger(peer.port());
  int32_t length = exchanger.exchange("request");
  peer.finish();
  // Restored only after finish(), when the script can send no more signals: the default action of
  // SIGUSR1 ends the process.
  sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_TRUE(interrupted);
  ASSERT_EQ(length, 11);
  EXPECT_EQ(exchanger.responseApdu(11), "late answer");
}

TEST(Exchange, NoConnectionMeansNoExchangeButTheHeaderIsWritten) {
  std::vector<char> request = requestHolding("abc");
  std::vector<char> response(26 + kLimit);
  EXPECT_EQ(interpret_message(request.data(), 3, response.data(), kLimit, -1, 0), 0);
  EXPECT_EQ(std::string(request.data(), 25), "0000000003z2quor        0");
}

TEST(ReadFromStream, ReportsAllSomeOrNothingAndTerminatesWhatArrived) {
  struct Case {
    const char *what;
    std::string sent;
    int32_t asked;
    int32_t expected;
  };
  // A full read gives the count, an end after some bytes gives that count negated, and an end
  // before the first byte gives 0. "abc" against 6 asked is therefore -3.
  const Case cases[] = {
      {"all", "abcdef", 6, 6},
      {"more than asked stays unread", "abcdefgh", 6, 6},
      {"some, then end", "abc", 6, -3},
      {"nothing, then end", "", 6, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // These few bytes fit the socket's buffer, so writing before anyone reads does not block.
    // Closing this end then lets the reader meet the end of the stream after them.
    ASSERT_EQ(write(pair[1], c.sent.data(), c.sent.size()), static_cast<ssize_t>(c.sent.size()));
    close(pair[1]);
    std::vector<char> buffer(c.asked + 1, '#');
    EXPECT_EQ(read_from_stream(pair[0], buffer.data(), c.asked), c.expected);
    size_t arrived = std::min(c.sent.size(), static_cast<size_t>(c.asked));
    EXPECT_EQ(std::string(buffer.data(), arrived), c.sent.substr(0, arrived));
    // With nothing read, the first byte is left unchecked: a caller cannot count on a zero there.
    if (arrived > 0) {
      EXPECT_EQ(buffer[arrived], '\0');
    }
    close(pair[0]);
  }
}

TEST(ReadFromStream, AReadErrorGivesMinusOne) {
  char buffer[8];
  EXPECT_EQ(read_from_stream(-1, buffer, 4), -1);
}

}  // namespace
