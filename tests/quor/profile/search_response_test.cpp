/*
 * Checks that search responses survive writing and reading, and that bad input is refused. A
 * response holds the seed words used and seven lists, one for each kind of record plus the
 * diagnostics. richResponse fills them all for the round trip and the full-buffer test, while
 * other tests use hand-written bytes to fix the layout. A refused read must return null and leave
 * the result pointer null, with readErrorPosition showing where it stopped.
 */
#include "quor/profile/search_response.h"

#include <gtest/gtest.h>

#include "quor/codec/lists.h"
#include "quor/codec/support/wire_bytes.h"
#include "quor/util/memory.h"

namespace {

Bytes encoded(const QUORSearchResponse *response) {
  return writtenBy([&](char *b, int32_t *len) { return writeQUORSearchResponse(response, b, len); });
}

// Reading must consume all the bytes. On failure the null pointer is returned, so callers assert
// on it first; otherwise they own the response.
QUORSearchResponse *readBack(const Bytes &bytes) {
  Input in(bytes);
  QUORSearchResponse *read = nullptr;
  EXPECT_EQ(readSearchResponseInfo(&read, in.begin(), in.end()), in.end());
  return read;
}

// Sets only the ID and the score; -1 and null stand for fields that are not set.
QUORDocumentHeader *header(const char *id, int32_t score) {
  return makeQUORDocumentHeader(stringToAny(id), -1, score, -1, -1, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Puts at least one record in every list, so that a kind lost in writing or reading shows up.
// Headers and diagnostics get two entries with different values, which lets a test check their
// order. The caller releases everything through freeQUORSearchResponse.
QUORSearchResponse *richResponse() {
  QUORDocumentHeader **headers = nullptr;
  headers = appendToList(headers, header("D1", 900));
  headers = appendToList(headers, header("D2", 800));
  auto **shorts = appendToList(static_cast<QUORDocumentShortHeader **>(nullptr),
                               makeQUORDocumentShortHeader(stringToAny("S"), 1, 2, 3, 4, 5));
  auto **longs = appendToList(static_cast<QUORDocumentLongHeader **>(nullptr),
                              makeQUORDocumentLongHeader(stringToAny("L"), 1, 2, 3, 4, 5, nullptr, s_strdup("src"),
                                                         nullptr, nullptr, nullptr, s_strdup("IBM"), nullptr, nullptr));
  auto **texts = appendToList(static_cast<QUORDocumentText **>(nullptr),
                              makeQUORDocumentText(stringToAny("T"), 1, stringToAny("body text")));
  auto **headlines =
      appendToList(static_cast<QUORDocumentHeadlines **>(nullptr),
                   makeQUORDocumentHeadlines(stringToAny("H"), 1, nullptr, nullptr, s_strdup("Hi"), nullptr));
  auto **codes = appendToList(static_cast<QUORDocumentCodes **>(nullptr),
                              makeQUORDocumentCodes(stringToAny("C"), 1, nullptr, s_strdup("C1"), nullptr));
  diagnosticRecord **diags = nullptr;
  diags = appendToList(diags, makeDiag(0, "04", nullptr));
  diags = appendToList(diags, makeDiag(1, "12", "too many"));
  return makeQUORSearchResponse(s_strdup("cat dog"), headers, shorts, longs, texts, headlines, codes, diags);
}

TEST(SearchResponse, DiagnosticOnlyBytes) {
  QUORSearchResponse *response =
      makeQUORSearchResponse(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             appendToList(static_cast<diagnosticRecord **>(nullptr), makeDiag(0, "04", nullptr)));
  Bytes out = encoded(response);
  // The body of 7 bytes is one diagnostic: 0x1C, a two-byte length of 3, the three bytes that
  // length covers ('0', '4' and a zero), and a closing 0x1D that it does not count.
  EXPECT_EQ(hex(out), hex({0x63, 0x07, 0x1C, 0x00, 0x03, 0x30, 0x34, 0x00, 0x1D}));
  QUORSearchResponse *read = readBack(out);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->SeedWordsUsed, nullptr);
  EXPECT_EQ(read->DocHeaders, nullptr);
  EXPECT_EQ(read->ShortHeaders, nullptr);
  EXPECT_EQ(read->LongHeaders, nullptr);
  EXPECT_EQ(read->Text, nullptr);
  EXPECT_EQ(read->Headlines, nullptr);
  EXPECT_EQ(read->Codes, nullptr);
  ASSERT_EQ(listLength(read->Diagnostics), 1u);
  EXPECT_STREQ(read->Diagnostics[0]->DIAG, "04");
  freeQUORSearchResponse(read);
  freeQUORSearchResponse(response);
}

TEST(SearchResponse, EveryListRoundTripsInOrder) {
  QUORSearchResponse *response = richResponse();
  Bytes out = encoded(response);
  QUORSearchResponse *read = readBack(out);
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->SeedWordsUsed, "cat dog");
  ASSERT_EQ(listLength(read->DocHeaders), 2u);
  EXPECT_EQ(read->DocHeaders[0]->Score, 900);
  EXPECT_EQ(read->DocHeaders[1]->Score, 800);
  EXPECT_EQ(listLength(read->ShortHeaders), 1u);
  ASSERT_EQ(listLength(read->LongHeaders), 1u);
  EXPECT_STREQ(read->LongHeaders[0]->StockCodes, "IBM");
  ASSERT_EQ(listLength(read->Text), 1u);
  EXPECT_EQ(std::string(read->Text[0]->DocumentText->bytes, read->Text[0]->DocumentText->size), "body text");
  EXPECT_EQ(listLength(read->Headlines), 1u);
  EXPECT_EQ(listLength(read->Codes), 1u);
  ASSERT_EQ(listLength(read->Diagnostics), 2u);
  EXPECT_STREQ(read->Diagnostics[1]->ADDINFO, "too many");
  // Writing the copy again must give identical bytes. This covers the fields not compared one by
  // one above, such as those in the short header, headlines and codes.
  EXPECT_EQ(hex(encoded(read)), hex(out));
  freeQUORSearchResponse(read);
  expectEveryPrefixFailsToRead<QUORSearchResponse>(out, readSearchResponseInfo, freeQUORSearchResponse);
  freeQUORSearchResponse(response);
}

TEST(SearchResponse, KindsMayArriveInterleaved) {
  // A text record, then a document header, then a second text record.
  Bytes text = {0x81, 0x19, 0x04, 0x74, 0x02, 0x41, 0x42};
  // Record tags take two bytes here, with seven bits in each: 0x81 0x16 is 128 + 22 = 150, and
  // 0x81 0x19 is 153. Then come the record's length and its fields, here 0x76 with the one-byte
  // score 5.
  Bytes head = {0x81, 0x16, 0x03, 0x76, 0x01, 0x05};
  Bytes text2 = {0x81, 0x19, 0x03, 0x74, 0x01, 0x43};
  Bytes body = text + head + text2;
  // The three records add up to 7 + 6 + 6 = 19 bytes, so a single byte can hold the body length. A
  // larger body would need another length form than this cast gives.
  Bytes all = Bytes{0x63, static_cast<unsigned char>(body.size())} + body;
  QUORSearchResponse *read = readBack(all);
  ASSERT_NE(read, nullptr);
  // Records of one kind are gathered into one list in order of arrival even when another kind
  // comes between them. The ID sizes 2 and 1 tell the two texts apart.
  ASSERT_EQ(listLength(read->Text), 2u);
  EXPECT_EQ(read->Text[0]->DocumentID->size, 2u);
  EXPECT_EQ(read->Text[1]->DocumentID->size, 1u);
  ASSERT_EQ(listLength(read->DocHeaders), 1u);
  EXPECT_EQ(read->DocHeaders[0]->Score, 5);
  freeQUORSearchResponse(read);
}

TEST(SearchResponse, ForeignOrBrokenElementsFailTheRead) {
  const struct {
    const char *name;
    Bytes bytes;
    // Offset of the byte where reading must stop, or -1 where the test leaves the position open.
    // Tag 200 (0x81 0x48, 128 + 72) is refused at its first byte, 8. The field 0x76, accepted in a
    // document header, is refused inside a text record at its own offset 5, not at the start of
    // the record.
    int refusedAt;
  } cases[] = {
      {"tag 200 after a record", {0x63, 0x08, 0x81, 0x16, 0x03, 0x76, 0x01, 0x05, 0x81, 0x48}, 8},
      {"refused field inside a record", {0x63, 0x06, 0x81, 0x19, 0x02, 0x76, 0x00, 0x00}, 5},
      {"diagnostic shorter than its code", {0x63, 0x06, 0x1C, 0x00, 0x01, 0x30, 0x00, 0x1D}, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Input in(c.bytes);
    QUORSearchResponse *read = nullptr;
    // Clears what the previous case left behind, so that the position compared below must come
    // from this read.
    readErrorPosition = nullptr;
    EXPECT_EQ(readSearchResponseInfo(&read, in.begin(), in.end()), nullptr);
    EXPECT_EQ(read, nullptr);
    if (c.refusedAt >= 0) {
      EXPECT_EQ(readErrorPosition, in.begin() + c.refusedAt);
    }
  }
}

TEST(SearchResponse, CleanUpReleasesOnlyForANullPosition) {
  char *seeds = s_strdup("kept");
  const char *position = "x";
  // With a position that is not null, the call only hands it back, and seeds must stay readable.
  EXPECT_EQ(cleanUpQuorSearchResponse(position, seeds, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            position);
  EXPECT_STREQ(seeds, "kept");
  auto **headers = appendToList(static_cast<QUORDocumentHeader **>(nullptr), header("D", 1));
  // With a null position the call takes over seeds and headers, so the test neither uses nor frees
  // them after this.
  EXPECT_EQ(cleanUpQuorSearchResponse(nullptr, seeds, headers, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            nullptr);
}

TEST(SearchResponse, FailsWhenFull) {
  QUORSearchResponse *response = richResponse();
  size_t size = encoded(response).size();
  std::vector<char> buffer(size);
  // Covers no space at all, a stop part way through, and one byte too few, the nearest miss. Each
  // must return null and set the remaining space to 0, not to whatever was left when writing
  // stopped.
  for (size_t space : {size_t{0}, size_t{10}, size - 1}) {
    SCOPED_TRACE(space);
    auto free = static_cast<int32_t>(space);
    EXPECT_EQ(writeQUORSearchResponse(response, buffer.data(), &free), nullptr);
    EXPECT_EQ(free, 0);
  }
  freeQUORSearchResponse(response);
}

}  // namespace
