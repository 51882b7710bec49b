/*
 * Checks the byte encoding of search queries and how it is read back. The tests build a query,
 * write it through encoded, compare the bytes or pass them to readBack, and then look at the
 * fields. Query type "3" carries a QUORSearch and type "1" a bare any; readSearchInfo is not told
 * which, so the caller must cast its untyped result correctly. Refused input is checked through
 * the shared variable readErrorPosition, and a full buffer through the remaining space, which ends
 * at 0.
 */
#include "quor/profile/quor_search.h"

#include <gtest/gtest.h>

#include "quor/codec/lists.h"
#include "quor/codec/support/wire_bytes.h"
#include "quor/profile/docobj.h"
#include "quor/util/memory.h"

namespace {

Bytes encoded(const void *query, const char *type) {
  return writtenBy([&](char *b, int32_t *len) { return writeSearchQuery(type, query, b, len); });
}

// Expects the reader to stop exactly at the end of the input, so trailing bytes count as a
// failure. A failed read leaves the result null, which is why callers assert on it before using a
// field. The caller releases the result.
QUORSearch *readBack(const Bytes &bytes) {
  Input in(bytes);
  void *info = nullptr;
  EXPECT_EQ(readSearchInfo(&info, in.begin(), in.end()), in.end());
  return static_cast<QUORSearch *>(info);
}

TEST(QUORSearch, SeedWordsAndLimitBytes) {
  QUORSearch *search = makeQUORSearch(s_strdup("cat"), nullptr, nullptr, 1, nullptr, nullptr, 40);
  Bytes out = encoded(search, "3");
  // The body length 0x0B is 5 + 3 + 3: tag, length and "cat" take five bytes, then the date factor
  // 1 and the limit 40 (0x28) take three each. The null arguments add no bytes.
  EXPECT_EQ(hex(out), hex({0x63, 0x0B, 0x6A, 0x03, 0x63, 0x61, 0x74, 0x6F, 0x01, 0x01, 0x72, 0x01, 0x28}));
  QUORSearch *read = readBack(out);
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->SeedWords, "cat");
  EXPECT_EQ(read->Docs, nullptr);
  EXPECT_EQ(read->DateFactor, 1);
  EXPECT_EQ(read->BeginDateRange, nullptr);
  EXPECT_EQ(read->MaxDocumentsRetrieved, 40);
  freeQUORSearch(read);
  freeQUORSearch(search);
}

// The texts go in with the search but must come back as a null TextList, while the two documents
// keep their order and their different chunk kinds.
TEST(QUORSearch, EveryFieldRoundTripsAndTextListIsNotSent) {
  DocObj **docs = nullptr;
  docs = appendToList(docs, makeDocObjUsingWholeDocument(stringToAny("D1"), s_strdup("TEXT")));
  docs = appendToList(docs, makeDocObjUsingBytes(stringToAny("D2"), nullptr, 5, 50));
  char **texts = appendToList(static_cast<char **>(nullptr), s_strdup("never sent"));
  QUORSearch *search =
      makeQUORSearch(s_strdup("cat dog"), docs, texts, 3, s_strdup("19900101"), s_strdup("19931231"), 100);
  Bytes out = encoded(search, "3");
  QUORSearch *read = readBack(out);
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->SeedWords, "cat dog");
  ASSERT_EQ(listLength(read->Docs), 2u);
  EXPECT_EQ(read->Docs[0]->ChunkCode, kChunkWholeDocument);
  EXPECT_STREQ(read->Docs[0]->Type, "TEXT");
  EXPECT_EQ(read->Docs[1]->ChunkEnd.Pos, 50);
  EXPECT_EQ(read->TextList, nullptr);
  EXPECT_EQ(read->DateFactor, 3);
  EXPECT_STREQ(read->BeginDateRange, "19900101");
  EXPECT_STREQ(read->EndDateRange, "19931231");
  EXPECT_EQ(read->MaxDocumentsRetrieved, 100);
  freeQUORSearch(read);
  expectEveryPrefixFailsToRead<void>(out, readSearchInfo,
                                     [](void *info) { freeQUORSearch(static_cast<QUORSearch *>(info)); });
  freeQUORSearch(search);
}

TEST(QUORSearch, NothingSetIsAnEmptyBody) {
  QUORSearch *search = makeQUORSearch(nullptr, nullptr, nullptr, -1, nullptr, nullptr, -1);
  Bytes out = encoded(search, "3");
  // A value of -1 means unset for both numbers, so they are left out like the null pointers and
  // only the tag with length 0 remains. Reading that gives -1 again, not 0.
  EXPECT_EQ(hex(out), hex({0x63, 0x00}));
  QUORSearch *read = readBack(out);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->DateFactor, -1);
  EXPECT_EQ(read->MaxDocumentsRetrieved, -1);
  freeQUORSearch(read);
  freeQUORSearch(search);
}

TEST(QUORSearch, TypeOneQueryIsTag21AndNoHeader) {
  any *query = stringToAny("xyz");
  Bytes out = encoded(query, "1");
  // 0x15 is tag 21, followed by the length 3 and the text. There is no outer 0x63 element as with
  // type "3".
  EXPECT_EQ(hex(out), hex({0x15, 0x03, 'x', 'y', 'z'}));
  Input in(out);
  void *info = nullptr;
  EXPECT_EQ(readSearchInfo(&info, in.begin(), in.end()), in.end());
  auto *read = static_cast<any *>(info);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::string(read->bytes, read->size), "xyz");
  freeAny(read);
  freeAny(query);
}

TEST(QUORSearch, RefusedElements) {
  const struct {
    const char *name;
    Bytes bytes;
    // Offset from the start of the input at which reading must give up. For a foreign tag it is
    // that tag's own offset, 5 in the first two cases; for a malformed document it is the
    // document's first byte, 2, although the bad part comes later.
    size_t errorAt;
  } cases[] = {
      {"text list", {0x63, 0x05, 0x6A, 0x01, 0x61, 0x6E, 0x00}, 5},
      {"unknown tag after a document", {0x63, 0x06, 0x74, 0x01, 0x41, 0x05, 0x01, 0x00}, 5},
      {"malformed document", {0x63, 0x06, 0x6B, 0x01, 0x41, 0x64, 0x01, 0x09}, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Input in(c.bytes);
    void *info = nullptr;
    // The position is shared between reads, so it is cleared to keep an earlier case from
    // supplying the value checked below.
    readErrorPosition = nullptr;
    EXPECT_EQ(readSearchInfo(&info, in.begin(), in.end()), nullptr);
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(readErrorPosition, in.begin() + c.errorAt);
  }
}

TEST(QUORSearch, ShallowReleaseLeavesSeedWordsAndDocuments) {
  char *seeds = s_strdup("cat");
  DocObj **docs =
      appendToList(static_cast<DocObj **>(nullptr), makeDocObjUsingWholeDocument(stringToAny("D"), nullptr));
  QUORSearch *search = makeQUORSearch(seeds, docs, nullptr, 1, nullptr, nullptr, 40);
  // Seeds and docs are read after this call and then released separately, so the shallow release
  // must not touch either of them.
  CSTFreeQUORSearch(search);
  EXPECT_STREQ(seeds, "cat");
  EXPECT_EQ(docs[0]->DocumentID->size, 1u);
  fs_free(seeds);
  freeList(docs, freeDocObj);
}

TEST(QUORSearch, SearchRecordFailsWhenFull) {
  QUORSearch *search = makeQUORSearch(s_strdup("cat"), nullptr, nullptr, 1, nullptr, nullptr, 40);
  char buffer[16];
  // The whole encoding takes 13 bytes, so 12 is the largest space that must fail. The buffer
  // itself has 16, which means that only the count passed in sets the limit.
  for (int32_t space : {0, 3, 12}) {
    SCOPED_TRACE(space);
    int32_t free = space;
    EXPECT_EQ(writeSearchQuery("3", search, buffer, &free), nullptr);
    EXPECT_EQ(free, 0);
  }
  freeQUORSearch(search);
}

}  // namespace
