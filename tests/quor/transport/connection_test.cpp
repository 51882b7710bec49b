/*
 * Opens and closes client connections against a scripted peer on loopback, and against addresses
 * that cannot answer. Failed attempts are judged by what they leave behind as well as by their
 * result: the lowest free descriptor is taken before and after. That comparison holds only while
 * nothing else in the process opens or closes a descriptor.
 */
#include "quor/transport/connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "quor/transport/support/scripted_peer.h"

namespace {

// The lowest free descriptor: a leaked socket would move it.
int lowestFreeDescriptor() {
  // open gives the lowest unused number, so two calls agree unless a descriptor was opened or
  // closed for good between them.
  int fd = open("/dev/null", O_RDONLY);
  close(fd);
  return fd;
}

// A loopback port that nothing listens on.
int closedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero here, so the kernel picks a free one and getsockname reads it back.
  bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

// A name the resolver refuses without asking any name server (a label of
// more than 63 characters).
const std::string kUnresolvable = std::string(70, 'a') + ".invalid";

TEST(Connection, ConnectsToAListeningPeerUsingTheLow16BitsOfThePort) {
  scripted::ScriptedPeer peer;
  peer.serve(1, [](scripted::PeerConnection &connection, int) { EXPECT_TRUE(connection.clientClosed()); });
  // 0x30000 is three times 65536, so it leaves the low 16 bits alone: 40000 becomes 236608, which
  // reduces to 40000 again.
  int32_t fd = connect_to_server("127.0.0.1", peer.port() + 0x30000);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(close_connection_to_server(fd), 0);
  EXPECT_EQ(peer.finish(), 1);
}

TEST(Connection, FailuresGiveMinusOneAndLeaveNoSocket) {
  struct Case {
    const char *what;
    std::string host;
    int port;
  };
  const Case cases[] = {
      {"unresolvable host", kUnresolvable, 80},
      {"refused", "127.0.0.1", closedPort()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int before = lowestFreeDescriptor();
    EXPECT_EQ(connect_to_server(c.host.c_str(), c.port), -1);
    // A marker value: a failed attempt must leave the caller's variable as it was.
    int32_t fd = 12345;
    EXPECT_EQ(fd_connect_to_server(c.host.c_str(), c.port, &fd), 0);
    EXPECT_EQ(fd, 12345);
    EXPECT_EQ(lowestFreeDescriptor(), before);
  }
}

TEST(Connection, CloseConnectionAnswersZeroForNoneAndMinusOneAfterClosing) {
  EXPECT_EQ(close_connection(-1), 0);
  int fd = open("/dev/null", O_RDONLY);
  EXPECT_EQ(close_connection(fd), -1);
  EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "descriptor still open";
}

}  // namespace
