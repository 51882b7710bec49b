/*
 * Builds search and retrieval requests into a plain buffer and checks them, either byte by byte or
 * by decoding them with the server-side readers. Each builder returns the end of what it wrote, or
 * null, and takes the room left through a pointer that it updates. The two kinds carry their query
 * differently: a keyword search decodes straight to a QUORSearch, while a retrieval holds encoded
 * bytes that need a second decoding.
 */
#include "quor/transport/requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quor/transport/support/protocol_peer.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Converts to unsigned bytes, so that values such as 0x88 compare equal where char is signed.
Bytes bytesBetween(const char *begin, const char *end) { return Bytes(begin, end); }

TEST(SearchRequest, EncodesTheFixedValuesSeedsAndLimit) {
  std::vector<char> buffer(512);
  int32_t space = static_cast<int32_t>(buffer.size());
  char seeds[] = "cat";
  char *end = generate_search_apdu(buffer.data(), &space, seeds, "db", nullptr, 40);
  ASSERT_NE(end, nullptr);
  // 0x12 counts the 18 bytes after it in the fixed part, and 0x16 is 22, the Search type. Each
  // bound takes three bytes, so 5000 is 00 13 88. In the query, 0x0B counts the remaining 11
  // bytes. In total 33 bytes are used and 479 of the 512 are left.
  const Bytes expected = {
      0x00, 0x12, 0x16, 0x00, 0x00, 0x1E, 0x00, 0x13, 0x88, 0x00, 0x00, 0x1E, 0x01,
      0x12, 0x02, 0x64, 0x62, 0x14, 0x01, 0x33,  // the fixed part: bounds 30, 5000, 30, replace, database "db", type
                                                 // "3"
      0x63, 0x0B, 0x6A, 0x03, 0x63, 0x61, 0x74, 0x6F, 0x01, 0x01, 0x72, 0x01, 0x28,  // seeds, factor 1, 40
  };
  EXPECT_EQ(bytesBetween(buffer.data(), end), expected);
  EXPECT_EQ(space, static_cast<int32_t>(buffer.size()) - static_cast<int32_t>(expected.size()));
}

TEST(SearchRequest, CarriesTheFeedbackDocumentsAndNoSeedsWhenNoneAreGiven) {
  // The zero inside the identifier would cut it to "a" if any step treated it as a C string.
  any *id = protocol::anyOf(std::string("a\0b", 3));
  DocObj *example = makeDocObjUsingLines(id, s_strdup("TEXT"), 2, 5);
  // The list has no count: the null entry ends it.
  DocObj *docs[] = {example, nullptr};
  std::vector<char> buffer(512);
  int32_t space = static_cast<int32_t>(buffer.size());
  char *end = generate_search_apdu(buffer.data(), &space, nullptr, "db", docs, 10);
  ASSERT_NE(end, nullptr);
  protocol::Request request;
  protocol::decode(std::string(buffer.data(), end), request);
  ASSERT_NE(request.search, nullptr);
  // keywordSearch() casts the query without checking its type. That holds here because a keyword
  // search was built; on a retrieval request the same pointer refers to an any.
  const QUORSearch *query = request.keywordSearch();
  EXPECT_EQ(query->SeedWords, nullptr);
  ASSERT_NE(query->Docs, nullptr);
  ASSERT_NE(query->Docs[0], nullptr);
  EXPECT_EQ(protocol::bytesOf(query->Docs[0]->DocumentID), std::string("a\0b", 3));
  EXPECT_EQ(query->Docs[0]->ChunkCode, kChunkLines);
  EXPECT_EQ(query->Docs[0]->ChunkStart.Pos, 2);
  EXPECT_EQ(query->Docs[0]->ChunkEnd.Pos, 5);
  EXPECT_EQ(query->Docs[1], nullptr);
  EXPECT_EQ(query->MaxDocumentsRetrieved, 10);
  // The caller's document objects stay its own.
  EXPECT_EQ(protocol::bytesOf(example->DocumentID), std::string("a\0b", 3));
  // id belongs to example by now and is not freed separately. The list itself is a local array, so
  // freeList must not be used on it.
  freeDocObj(example);
}

TEST(RetrievalRequest, AsksForOneByteRangeWithTheFixedValues) {
  struct Case {
    const char *what;
    const char *type;
    const char *expectedType;
  };
  const Case cases[] = {{"named type", "HTML", "HTML"}, {"null type", nullptr, "TEXT"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    any *id = protocol::anyOf("AB");
    std::vector<char> buffer(512);
    int32_t space = static_cast<int32_t>(buffer.size());
    // The numbers are the chunk kind, the start and the end: kind 1 asks for bytes, here 0 up to
    // 100.
    char *end = generate_retrieval_apdu(buffer.data(), &space, id, 1, 0, 100, c.type, "db");
    ASSERT_NE(end, nullptr);
    protocol::Request request;
    protocol::decode(std::string(buffer.data(), end), request);
    ASSERT_NE(request.search, nullptr);
    const SearchAPDU *search = request.search;
    EXPECT_EQ(search->SmallSetUpperBound, 10);
    EXPECT_EQ(search->LargeSetLowerBound, 16);
    EXPECT_EQ(search->MediumSetPresentNumber, 15);
    EXPECT_EQ(search->ReplaceIndicator, 1);
    EXPECT_STREQ(search->ResultSetName, "FOO");
    EXPECT_STREQ(search->QueryType, "1");
    ASSERT_NE(search->DatabaseNames, nullptr);
    EXPECT_STREQ(search->DatabaseNames[0], "db");
    EXPECT_EQ(search->DatabaseNames[1], nullptr);
    ASSERT_NE(search->ElementSetNames, nullptr);
    EXPECT_STREQ(search->ElementSetNames[0], " ");
    EXPECT_STREQ(search->ElementSetNames[1], "Document Text");
    EXPECT_EQ(search->ElementSetNames[2], nullptr);
    EXPECT_EQ(protocol::bytesOf(search->ReferenceID), "3");
    // Decodes the query a second time, into a list that this test owns and frees below.
    DocObj **docs = readQUORTextQuery(static_cast<const any *>(search->Query));
    ASSERT_NE(docs, nullptr);
    ASSERT_NE(docs[0], nullptr);
    EXPECT_EQ(docs[0]->ChunkCode, kChunkBytes);
    EXPECT_EQ(docs[0]->ChunkStart.Pos, 0);
    EXPECT_EQ(docs[0]->ChunkEnd.Pos, 100);
    EXPECT_STREQ(docs[0]->Type, c.expectedType);
    EXPECT_EQ(protocol::bytesOf(docs[0]->DocumentID), "AB");
    freeList(docs, freeDocObj);
    EXPECT_EQ(protocol::bytesOf(id), "AB") << "the caller's identifier is left alone";
    freeAny(id);
  }
}

TEST(RetrievalRequest, TheTypeOneQueryFollowsTheFixedPartAsOneElement) {
  any *id = protocol::anyOf("AB");
  std::vector<char> buffer(512);
  int32_t space = static_cast<int32_t>(buffer.size());
  char *end = generate_retrieval_apdu(buffer.data(), &space, id, 1, 0, 100, "TEXT", "db");
  freeAny(id);
  ASSERT_NE(end, nullptr);
  auto *bytes = reinterpret_cast<unsigned char *>(buffer.data());
  // The leading two bytes count the rest of the fixed part, so the query starts 2 bytes beyond
  // that count.
  size_t fixed = 2 + (bytes[0] << 8 | bytes[1]);
  // The query adds a tag byte, a length byte and 103 bytes of content; 103 is the 0x67 checked
  // below.
  ASSERT_EQ(static_cast<size_t>(end - buffer.data()), fixed + 2 + 103);
  EXPECT_EQ(bytes[fixed], 0x15);
  EXPECT_EQ(bytes[fixed + 1], 0x67);
}

TEST(Requests, FailWhenTheyDoNotFitOrTheChunkKindIsUnknown) {
  any *id = protocol::anyOf("AB");
  std::vector<char> buffer(512);
  // Less than the query element alone, which takes 105 bytes for these same arguments.
  int32_t space = 30;
  EXPECT_EQ(generate_retrieval_apdu(buffer.data(), &space, id, 1, 0, 100, "TEXT", "db"), nullptr);
  EXPECT_EQ(space, 0);
  // The failed call has used up space, so it is set again before each further call. With 512 bytes
  // the same request fits for kind 1, which leaves the unknown kind 3 as the cause of the failure.
  space = 512;
  EXPECT_EQ(generate_retrieval_apdu(buffer.data(), &space, id, 3, 0, 100, "TEXT", "db"), nullptr);
  freeAny(id);
  char seeds[] = "some words";
  // The fixed part for "db" takes 20 bytes, as in the first test. The 5 left cannot hold the 10
  // characters of the seeds.
  space = 25;
  EXPECT_EQ(generate_search_apdu(buffer.data(), &space, seeds, "db", nullptr, 10), nullptr);
  // init_connection reports failure as -1; a caller that passes this on as its room must get a
  // null, not a write into the buffer.
  space = -1;
  EXPECT_EQ(generate_search_apdu(buffer.data(), &space, seeds, "db", nullptr, 10), nullptr);
}

}  // namespace
