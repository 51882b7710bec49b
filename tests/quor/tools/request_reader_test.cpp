// The server's framing of requests as bytes arrive: whole only with the
// last byte of the length the header gives, a following request kept, and
// anything but a header of ten digits within the limit refused.
#include "quor/tools/server/session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string framed(const std::string &apdu) {
  char length[16];
  std::snprintf(length, sizeof length, "%010zu", apdu.size());
  return std::string(length) + "z2quor      " + "  0" + apdu;
}

TEST(RequestReader, IsWholeOnlyWithItsLastByteHoweverTheBytesArrive) {
  const std::string request = framed("abcdefghij");
  for (size_t cut = 0; cut < request.size(); cut++) {
    SCOPED_TRACE(cut);
    RequestReader reader;
    EXPECT_EQ(reader.take(request.data(), cut), RequestReader::Incomplete);
    EXPECT_EQ(reader.started(), cut > 0);
    EXPECT_EQ(reader.take(request.data() + cut, request.size() - cut), RequestReader::Whole);
    EXPECT_EQ(reader.takeApdu(), "abcdefghij");
    EXPECT_FALSE(reader.started());
  }
}

TEST(RequestReader, KeepsWhatFollowsARequest) {
  RequestReader reader;
  std::string bytes = framed("first") + framed("second") + framed("third").substr(0, 7);
  EXPECT_EQ(reader.take(bytes.data(), bytes.size()), RequestReader::Whole);
  EXPECT_EQ(reader.takeApdu(), "first");
  EXPECT_EQ(reader.status(), RequestReader::Whole);
  EXPECT_EQ(reader.takeApdu(), "second");
  EXPECT_EQ(reader.status(), RequestReader::Incomplete);
  EXPECT_TRUE(reader.started());
  std::string rest = framed("third").substr(7);
  EXPECT_EQ(reader.take(rest.data(), rest.size()), RequestReader::Whole);
  EXPECT_EQ(reader.takeApdu(), "third");
}

TEST(RequestReader, RefusesWhatIsNoHeader) {
  const std::string cases[] = {
      "GET / HTTP/1.0\r\n\r\n       ",  // another protocol
      "0000000000z2quor        0",      // nothing announced
      "0000065537z2quor        0",      // beyond the limit
      "9999999999z2quor        0",      // far beyond
      "00000 0010z2quor        0",      // not ten digits
  };
  for (const std::string &header : cases) {
    SCOPED_TRACE(header);
    RequestReader reader;
    EXPECT_EQ(reader.take(header.data(), header.size() - 1), RequestReader::Incomplete) << "not judged before whole";
    EXPECT_EQ(reader.take(header.data() + header.size() - 1, 1), RequestReader::NotARequest);
  }
  RequestReader largest;
  std::string header = "0000065536z2quor        0";
  EXPECT_EQ(largest.take(header.data(), header.size()), RequestReader::Incomplete) << "the limit itself is allowed";
}

}  // namespace
