/*
 * Checks that a tagged record written before its body size is known ends up byte for byte like one
 * whose size was known from the start. The writer guesses the header length from a default body
 * size, lets a callback write the body behind it, then corrects the header. The tests compare both
 * routes through two helpers, then check the free count, the exact-fit limits and the reader's
 * refusal of a body longer than its input.
 */
#include "quor/profile/user_info_header.h"

#include <gtest/gtest.h>

#include <cstring>

#include "quor/codec/compressed_int.h"
#include "quor/codec/output.h"
#include "quor/codec/support/wire_bytes.h"

namespace {

constexpr data_tag kSearchTag = 99;
constexpr uint32_t kSearchDefaultBody = 3000;

// What a writer that knew the body size in advance would produce.
Bytes knownSizeRecord(data_tag tag, const Bytes &body) {
  return writtenBy([&](char *b, int32_t *len) {
           char *at = writeTag(tag, b, len);
           return writeCompressedInteger(static_cast<uint32_t>(body.size()), at, len);
         }) +
         body;
}

// The space argument is the room offered to the writer. Bodies near or above 4096 bytes need it
// raised.
Bytes estimatedRecord(data_tag tag, uint32_t defaultBody, const Bytes &body, int32_t space = 4096) {
  return writtenBy(
      [&](char *b, int32_t *len) {
        return writeUserInfoRecord(tag, defaultBody, b, len, [&](char *at, int32_t *free) {
          return writeBytes(body.data(), body.size(), at, free);
        });
      },
      space);
}

Bytes bodyOf(size_t size) {
  Bytes body(size);
  // Neighbouring bytes differ by 7, so a body left one byte off after a header correction cannot
  // compare equal.
  for (size_t i = 0; i < size; i++) body[i] = static_cast<unsigned char>(i * 7 + 1);
  return body;
}

TEST(UserInfoHeader, EstimateIsTagAndLengthSizes) {
  // Seven bits go into a byte: tag 99 takes one and 3000 takes two, giving 3. Tag 150 already
  // needs two, and a size of 0 still takes one.
  EXPECT_EQ(userInfoTagSize(kSearchTag, kSearchDefaultBody), 3u);
  EXPECT_EQ(userInfoTagSize(150, 500), 4u);
  EXPECT_EQ(userInfoTagSize(99, 0), 2u);
}

TEST(UserInfoHeader, CorrectedHeaderMatchesAWriterThatKnewTheSize) {
  const struct {
    size_t body;
    // The estimate for 3000 is 3 bytes, so 200 and 128 stay put, 100, 127 and 0 shrink to 2, and
    // 20000, above 16383, grows to 4.
    size_t header;
  } cases[] = {{200, 3}, {100, 2}, {0, 2}, {127, 2}, {128, 3}, {20000, 4}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.body);
    Bytes body = bodyOf(c.body);
    Bytes written = estimatedRecord(kSearchTag, kSearchDefaultBody, body, 30000);
    EXPECT_EQ(written.size(), c.header + c.body);
    EXPECT_EQ(written, knownSizeRecord(kSearchTag, body));
  }
}

TEST(UserInfoHeader, FreeCountFollowsTheCorrection) {
  Bytes body = bodyOf(100);
  std::vector<char> buffer(200);
  int32_t free = 200;
  char *end = writeUserInfoRecord(kSearchTag, kSearchDefaultBody, buffer.data(), &free, [&](char *at, int32_t *len) {
    return writeBytes(body.data(), body.size(), at, len);
  });
  // 2 header bytes and 100 of body leave 98 of 200, although 3 were estimated.
  EXPECT_EQ(end, buffer.data() + 102);
  EXPECT_EQ(free, 98);
}

TEST(UserInfoHeader, RecordThatExactlyFitsSucceedsAndOneByteLessFails) {
  Bytes body = bodyOf(200);
  EXPECT_EQ(estimatedRecord(kSearchTag, kSearchDefaultBody, body, 203).size(), 203u);
  std::vector<char> buffer(202);
  int32_t free = 202;
  EXPECT_EQ(writeUserInfoRecord(kSearchTag, kSearchDefaultBody, buffer.data(), &free,
                                [&](char *at, int32_t *len) { return writeBytes(body.data(), body.size(), at, len); }),
            nullptr);
  EXPECT_EQ(free, 0);
}

TEST(UserInfoHeader, LargerHeaderThanEstimatedNeedsRoom) {
  // Default body 10 estimates a 2-byte header; a 200-byte body needs 3.
  Bytes body = bodyOf(200);
  EXPECT_EQ(estimatedRecord(kSearchTag, 10, body), knownSizeRecord(kSearchTag, body));
  std::vector<char> buffer(202);
  int32_t free = 202;
  // The body fits behind the estimated 2 bytes (2 + 200 = 202), so it is the correction to 3 that
  // runs out of room.
  EXPECT_EQ(writeUserInfoRecord(kSearchTag, 10, buffer.data(), &free,
                                [&](char *at, int32_t *len) { return writeBytes(body.data(), body.size(), at, len); }),
            nullptr);
  EXPECT_EQ(free, 0);
}

TEST(UserInfoHeader, ReaderBoundsTheBody) {
  Input good({0x63, 0x02, 0x01, 0x02});
  data_tag tag = 0;
  uint32_t size = 0;
  EXPECT_EQ(readUserInfoHeader(&tag, &size, good.begin(), good.end()), good.begin() + 2);
  EXPECT_EQ(tag, 99u);
  EXPECT_EQ(size, 2u);
  // The length byte claims 3 while 2 bytes follow it.
  Input overlong({0x63, 0x03, 0x01, 0x02});
  EXPECT_EQ(readUserInfoHeader(&tag, &size, overlong.begin(), overlong.end()), nullptr);
}

}  // namespace
