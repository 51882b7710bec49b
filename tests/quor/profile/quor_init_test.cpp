/*
 * Checks the wire form of QUORInitResponse, whose fields are all optional. Responses are written,
 * compared with literal bytes or read back field by field, and then cut short or given a wrong tag
 * to see the reader refuse them.
 */
#include "quor/profile/quor_init.h"

#include <gtest/gtest.h>

#include "quor/codec/support/wire_bytes.h"
#include "quor/codec/tags.h"
#include "quor/util/memory.h"

namespace {

Bytes encoded(const QUORInitResponse *info) {
  return writtenBy([&](char *b, int32_t *len) { return writeQUORInitResponse(info, b, len); });
}

// Also checks that the reader stops exactly at the end of the input. The caller releases the
// result.
QUORInitResponse *readBack(const Bytes &bytes) {
  Input in(bytes);
  QUORInitResponse *read = nullptr;
  EXPECT_EQ(readInitResponseInfo(&read, in.begin(), in.end()), in.end());
  return read;
}

// Building a std::string from a null pointer is undefined, so a missing field becomes readable
// text instead.
std::string text(const char *s) { return s == nullptr ? "(null)" : s; }

TEST(QUORInitResponse, OnlyChunkCodeSet) {
  QUORInitResponse *info = makeQUORInitResponse(2, -1, nullptr, nullptr, nullptr, nullptr);
  Bytes out = encoded(info);
  // The body is 3 bytes long and holds the chunk code alone, as -1 and null fields are left out.
  EXPECT_EQ(hex(out), hex({0x63, 0x03, 0x64, 0x01, 0x02}));
  QUORInitResponse *read = readBack(out);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->ChunkCode, 2);
  EXPECT_EQ(read->ChunkIDLength, -1);
  EXPECT_EQ(read->ChunkMarker, nullptr);
  EXPECT_EQ(read->HighlightMarker, nullptr);
  EXPECT_EQ(read->DeHighlightMarker, nullptr);
  EXPECT_EQ(read->NewlineCharacters, nullptr);
  freeQUORInitResponse(read);
  freeQUORInitResponse(info);
}

TEST(QUORInitResponse, EveryFieldRoundTripsAndTruncationsFail) {
  QUORInitResponse *info =
      makeQUORInitResponse(1, 12, s_strdup("\x01"), s_strdup("<b>"), s_strdup("</b>"), s_strdup("\n"));
  Bytes out = encoded(info);
  QUORInitResponse *read = readBack(out);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->ChunkCode, 1);
  EXPECT_EQ(read->ChunkIDLength, 12);
  EXPECT_EQ(text(read->ChunkMarker), "\x01");
  EXPECT_EQ(text(read->HighlightMarker), "<b>");
  EXPECT_EQ(text(read->DeHighlightMarker), "</b>");
  EXPECT_EQ(text(read->NewlineCharacters), "\n");
  freeQUORInitResponse(read);
  expectEveryPrefixFailsToRead<QUORInitResponse>(out, readInitResponseInfo, freeQUORInitResponse);
  freeQUORInitResponse(info);
}

TEST(QUORInitResponse, RefusedTagReleasesWhatWasRead) {
  // The field 0x66 0x01 0x41 is read first, then tag 0x73 at offset 5 is refused. The caller gets
  // null, so the reader itself has to release the string it already read.
  Input in({0x63, 0x07, 0x66, 0x01, 0x41, 0x73, 0x01, 0x00, 0x00});
  QUORInitResponse *read = nullptr;
  EXPECT_EQ(readInitResponseInfo(&read, in.begin(), in.end()), nullptr);
  EXPECT_EQ(read, nullptr);
  EXPECT_EQ(readErrorPosition, in.begin() + 5);
}

}  // namespace
