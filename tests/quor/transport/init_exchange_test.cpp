/*
 * Runs the opening exchange of a connection against a peer that sends one prepared reply or
 * closes. One test decodes the request the client sent; the others look at the working length that
 * comes back, or at -1 for failure. The helper makes a new peer and connection for each reply, so
 * the cases share no state.
 */
#include "quor/transport/init_exchange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quor/apdu/implementation.h"
#include "quor/transport/connection.h"
#include "quor/transport/support/protocol_peer.h"

namespace {

using scripted::PeerConnection;
using scripted::ScriptedPeer;

// The size offered to the server and the upper bound of the result. Buffers are 26 bytes larger,
// for the 25-byte header and a closing zero.
constexpr int32_t kBufferSize = 30000;

// Runs init_connection against a peer that answers with reply (nothing
// when empty: it closes instead); the request it received lands in request.
int32_t initAgainst(const std::string &reply, std::string *request = nullptr) {
  ScriptedPeer peer;
  peer.serve(1, [&](PeerConnection &connection, int) {
    // The request is read even when no reply will follow, so that the client has sent its Init
    // before it sees the connection close.
    std::string apdu = connection.readMessage();
    if (request != nullptr) *request = apdu;
    if (!reply.empty()) connection.sendMessage(reply);
  });
  int32_t fd = connect_to_server("127.0.0.1", peer.port());
  std::vector<char> in(kBufferSize + 26), out(kBufferSize + 26);
  int32_t result = init_connection(in.data(), out.data(), kBufferSize, fd);
  close_connection_to_server(fd);
  // Waits for the script to end, so the captured request is complete when the caller looks at it.
  peer.finish();
  return result;
}

TEST(InitExchange, SendsAnInitOfferingTheBufferSize) {
  std::string apdu;
  initAgainst(protocol::initResponse(1, 30000), &apdu);
  protocol::Request request;
  protocol::decode(apdu, request);
  ASSERT_NE(request.init, nullptr);
  // Borrowed from request, whose destructor frees it; init must not be used beyond that scope.
  const InitAPDU *init = request.init;
  EXPECT_EQ(init->willSearch, 1);
  EXPECT_EQ(init->willPresent + init->willDelete + init->supportAccessControl + init->supportResourceControl, 0);
  EXPECT_EQ(init->PreferredMessageSize, kBufferSize);
  EXPECT_EQ(init->MaximumRecordSize, kBufferSize);
  EXPECT_STREQ(init->IDAuthentication, kImplementationText);
  EXPECT_EQ(std::string(kImplementationText).size(), 19u);
  EXPECT_STREQ(init->ImplementationID, defaultImplementationID());
  EXPECT_STREQ(init->ImplementationName, defaultImplementationName());
  EXPECT_STREQ(init->ImplementationVersion, "2.0A");
  EXPECT_EQ(init->ReferenceID, nullptr);
  auto *bytes = reinterpret_cast<const unsigned char *>(apdu.data());
  // The first two bytes, high byte first, count what follows them. An equal total shows that
  // nothing comes after the fixed part.
  EXPECT_EQ(apdu.size(), 2u + (bytes[0] << 8 | bytes[1])) << "an Init carries no user information";
}

TEST(InitExchange, TheWorkingLengthIsTheServersSizeKeptWithinTheBuffers) {
  const int32_t limit = kBufferSize;
  struct Case {
    const char *what;
    std::string reply;
    int32_t expected;
  };
  // A server may lower the size but not raise it: 20000 is taken as it is, while 30001 comes down
  // to 30000. Zero and negative sizes fail the exchange, although the result field accepts it.
  const Case cases[] = {
      {"smaller size", protocol::initResponse(1, 20000), 20000},
      {"exactly the buffer size", protocol::initResponse(1, limit), limit},
      {"one more than the buffer size", protocol::initResponse(1, limit + 1), limit},
      {"larger than the buffers", protocol::initResponse(1, 1000000), limit},
      {"zero", protocol::initResponse(1, 0), -1},
      {"negative", protocol::initResponse(1, -5), -1},
      {"refused", protocol::initResponse(0, 30000), -1},
      {"not an InitResponse", "garbage bytes", -1},
      {"peer closes without answering", "", -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(initAgainst(c.reply), c.expected);
  }
}

TEST(InitExchange, NoConnectionFails) {
  std::vector<char> in(kBufferSize + 26), out(kBufferSize + 26);
  EXPECT_EQ(init_connection(in.data(), out.data(), kBufferSize, -1), -1);
}

}  // namespace
