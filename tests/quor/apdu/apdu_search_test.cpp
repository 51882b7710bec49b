/*
 * Checks how a search APDU is turned into bytes and back. A test builds one with makeSearchAPDU,
 * encodes it, and compares the bytes or reads them again with readBack(). The query hangs on the
 * APDU as an untyped pointer whose real type follows QueryType: "3" goes with a QUORSearch and "1"
 * with an any. Freeing the APDU leaves that query alone, so a test frees the query it made, while
 * freeRead() also releases one that came from reading. The last tests shorten the output buffer or
 * the input and expect failure.
 */
#include "quor/apdu/apdu_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quor/codec/lists.h"
#include "quor/codec/support/wire_bytes.h"
#include "quor/profile/docobj.h"
#include "quor/profile/quor_search.h"
#include "quor/util/memory.h"

namespace {

// A null-terminated list over strings the test keeps alive.
struct NameList {
  // Pointers are taken only after the strings have reached names_, which does not change
  // afterwards. A copied NameList would still point into the strings of the one it was copied
  // from.
  explicit NameList(std::vector<std::string> names) : names_(std::move(names)) {
    for (std::string &name : names_) pointers_.push_back(name.data());
    pointers_.push_back(nullptr);
  }
  char **get() { return pointers_.data(); }

 private:
  std::vector<std::string> names_;
  std::vector<char *> pointers_;
};

std::vector<std::string> namesOf(char *const *list) {
  std::vector<std::string> names;
  for (size_t i = 0; i < listLength(list); i++) names.emplace_back(list[i]);
  return names;
}

QUORSearch *catSearch() { return makeQUORSearch(s_strdup("cat"), nullptr, nullptr, 1, nullptr, nullptr, 40); }

// The expected bytes of catSearch(): 0x0B counts the 11 bytes after it, made up of three tagged
// values of 5, 3 and 3 bytes. The last byte, 0x28, is the limit of 40 documents.
const Bytes kCatSearchInfo = {0x63, 0x0B, 0x6A, 0x03, 0x63, 0x61, 0x74, 0x6F, 0x01, 0x01, 0x72, 0x01, 0x28};

Bytes encoded(const SearchAPDU *search, int32_t space = 4096) {
  return writtenBy([&](char *b, int32_t *len) { return writeSearchAPDU(search, b, len); }, space);
}

SearchAPDU *readBack(const Bytes &bytes) {
  Input in(bytes);
  SearchAPDU *read = nullptr;
  // EXPECT rather than ASSERT, because ASSERT needs a function returning void; callers check the
  // pointer for null themselves. The end pointer must come back, so leftover input counts as an
  // error.
  EXPECT_EQ(readSearchAPDU(&read, in.begin(), in.end()), in.end());
  return read;
}

// The query goes first, since choosing how to free it needs QueryType, which is gone once the APDU
// is freed.
void freeRead(SearchAPDU *search) {
  if (search != nullptr) freeSearchInfo(search->QueryType, search->Query);
  freeSearchAPDU(search);
}

TEST(SearchAPDU, TitleSearchBytes) {
  NameList databases({"db"});
  QUORSearch *query = catSearch();
  SearchAPDU *search = makeSearchAPDU(30, 5000, 30, 1, nullptr, databases.get(), "3", nullptr, nullptr, query);
  // The length 0x0012 is 18: the 20 bytes here less the two of the length itself. The query that
  // follows is not counted. The three numbers take three bytes each, so 5000 is 00 13 88, and the
  // null names and reference leave no bytes.
  Bytes fixed = {0x00, 0x12, 0x16, 0x00, 0x00, 0x1E, 0x00, 0x13, 0x88, 0x00,
                 0x00, 0x1E, 0x01, 0x12, 0x02, 0x64, 0x62, 0x14, 0x01, 0x33};
  Bytes out = encoded(search);
  EXPECT_EQ(hex(out), hex(fixed + kCatSearchInfo));

  SearchAPDU *read = readBack(out);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->LargeSetLowerBound, 5000);
  EXPECT_EQ(read->ReplaceIndicator, 1);
  EXPECT_EQ(namesOf(read->DatabaseNames), std::vector<std::string>{"db"});
  EXPECT_EQ(read->ElementSetNames, nullptr);
  auto *readQuery = static_cast<QUORSearch *>(read->Query);
  ASSERT_NE(readQuery, nullptr);
  EXPECT_STREQ(readQuery->SeedWords, "cat");
  EXPECT_EQ(readQuery->MaxDocumentsRetrieved, 40);
  freeRead(read);
  freeSearchAPDU(search);
  freeQUORSearch(query);
}

TEST(SearchAPDU, TypeOneQueryIsOneAnyElement) {
  NameList names({" ", "Document Text"});
  any *query = stringToAny("QQ");
  any *ref = stringToAny("3");
  SearchAPDU *search = makeSearchAPDU(10, 16, 15, 1, "FOO", names.get(), "1", names.get(), ref, query);
  Bytes out = encoded(search);
  Bytes tail(out.end() - 4, out.end());
  EXPECT_EQ(hex(tail), hex({0x15, 0x02, 0x51, 0x51}));
  // The length field leaves out its own two bytes and the four of the query element, which are the
  // tag, the length 2 and "QQ".
  EXPECT_EQ(out[0] * 256 + out[1] + 2, static_cast<int>(out.size()) - 4);

  SearchAPDU *read = readBack(out);
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->ResultSetName, "FOO");
  EXPECT_STREQ(read->QueryType, "1");
  EXPECT_EQ(namesOf(read->ElementSetNames), (std::vector<std::string>{" ", "Document Text"}));
  EXPECT_EQ(namesOf(read->DatabaseNames), (std::vector<std::string>{" ", "Document Text"}));
  auto *readQuery = static_cast<any *>(read->Query);
  ASSERT_NE(readQuery, nullptr);
  EXPECT_EQ(std::string(readQuery->bytes, readQuery->size), "QQ");
  ASSERT_NE(read->ReferenceID, nullptr);
  EXPECT_EQ(std::string(read->ReferenceID->bytes, read->ReferenceID->size), "3");
  freeRead(read);
  freeSearchAPDU(search);
  freeAny(ref);
  freeAny(query);
}

TEST(SearchAPDU, NameListsJoinAndSplit) {
  // Elements are database and element set pairs: 0x1F joins a pair and 0x1E separates pairs, while
  // a single name gets a 0x1F in front. The literals are split because a hex escape would swallow
  // a following b, D or e as another digit.
  const struct {
    const char *name;
    std::vector<std::string> databases;
    std::vector<std::string> elements;
    std::string joinedDatabases;
    std::string joinedElements;
    // Differs from databases when a name is empty: "a", "", "b" goes out with two separators in a
    // row and comes back as "a", "b".
    std::vector<std::string> databasesRead;
  } cases[] = {
      {"one element set",
       {"a"},
       {"Document Text"},
       "a",
       "\x1F"
       "Document Text",
       {"a"}},
      {"a pair",
       {"a", "b"},
       {"db", "es"},
       "a\x1F"
       "b",
       "db\x1F"
       "es",
       {"a", "b"}},
      {"two pairs",
       {"a", "", "b"},
       {"d1", "e1", "d2", "e2"},
       "a\x1F\x1F"
       "b",
       "d1\x1F"
       "e1\x1E"
       "d2\x1F"
       "e2",
       {"a", "b"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    NameList databases(c.databases);
    NameList elements(c.elements);
    any *query = stringToAny("Q");
    SearchAPDU *search = makeSearchAPDU(1, 2, 3, 0, nullptr, databases.get(), "1", elements.get(), nullptr, query);
    Bytes out = encoded(search);
    std::string wire(out.begin(), out.end());
    EXPECT_NE(wire.find(std::string(1, 0x12) + char(c.joinedDatabases.size()) + c.joinedDatabases), std::string::npos);
    EXPECT_NE(wire.find(std::string(1, 0x13) + char(c.joinedElements.size()) + c.joinedElements), std::string::npos);
    // The query type must precede the element names. The first 0x13 in the bytes is their tag,
    // since the small numbers and lengths used here do not produce that value.
    EXPECT_LT(wire.find(std::string("\x14\x01") + "1"), wire.find(std::string(1, 0x13)));
    SearchAPDU *read = readBack(out);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(namesOf(read->DatabaseNames), c.databasesRead);
    EXPECT_EQ(namesOf(read->ElementSetNames), c.elements);
    freeRead(read);
    freeSearchAPDU(search);
    freeAny(query);
  }
}

TEST(SearchAPDU, MakeCopiesListsAndEmptyListsBecomeNull) {
  NameList databases({"db"});
  NameList empty({});
  SearchAPDU *search = makeSearchAPDU(1, 2, 3, 0, "r", databases.get(), "3", empty.get(), nullptr, nullptr);
  ASSERT_NE(search->DatabaseNames, nullptr);
  EXPECT_NE(search->DatabaseNames, databases.get());
  EXPECT_NE(search->DatabaseNames[0], databases.get()[0]);
  EXPECT_EQ(search->ElementSetNames, nullptr);
  freeSearchAPDU(search);
}

TEST(SearchAPDU, QueryThatDoesNotMatchTheQueryTypeIsRefused) {
  NameList databases({"db"});
  QUORSearch *query = catSearch();
  SearchAPDU *search = makeSearchAPDU(30, 5000, 30, 1, nullptr, databases.get(), "3", nullptr, nullptr, query);
  Bytes out = encoded(search);
  // Index 33 - 13 - 1 = 19 is the last byte of the fixed part, the query type itself. As "1" it
  // calls for an any, but the bytes that follow still hold a keyword search.
  out[out.size() - kCatSearchInfo.size() - 1] = '1';
  Input in(out);
  SearchAPDU *read = nullptr;
  EXPECT_EQ(readSearchAPDU(&read, in.begin(), in.end()), nullptr);
  EXPECT_EQ(read, nullptr);
  freeSearchAPDU(search);
  freeQUORSearch(query);
}

TEST(SearchAPDU, FullBuffers) {
  NameList databases({"db"});
  QUORSearch *query = catSearch();
  SearchAPDU *search = makeSearchAPDU(30, 5000, 30, 1, nullptr, databases.get(), "3", nullptr, nullptr, query);
  Bytes full = encoded(search);
  std::vector<char> buffer(full.size());
  for (size_t space = 0; space < full.size(); space++) {
    SCOPED_TRACE(space);
    // Set anew each round, because a failed write reduces it to 0.
    auto free = static_cast<int32_t>(space);
    EXPECT_EQ(writeSearchAPDU(search, buffer.data(), &free), nullptr);
    EXPECT_EQ(free, 0);
  }
  // Exactly the fixed part: the length is written, the query does not fit.
  auto free = static_cast<int32_t>(full.size() - kCatSearchInfo.size());
  EXPECT_EQ(writeSearchAPDU(search, buffer.data(), &free), nullptr);
  EXPECT_EQ(hex(Bytes(buffer.begin(), buffer.begin() + 2)), hex({0x00, 0x12}));
  freeSearchAPDU(search);
  freeQUORSearch(query);
}

TEST(SearchAPDU, EveryTruncationOfATitleSearchFails) {
  NameList databases({"db1", "db2"});
  NameList elements({"db1", "F", "db2", "B"});
  DocObj **docs = appendToList(static_cast<DocObj **>(nullptr),
                               makeDocObjUsingLines(stringToAny("DOC1"), s_strdup("TEXT"), 10, 20));
  QUORSearch *query =
      makeQUORSearch(s_strdup("cat dog"), docs, nullptr, 1, s_strdup("19900101"), s_strdup("19931231"), 40);
  any *ref = stringToAny("7");
  // Result set name, element names, reference, document and dates are all given, so the cuts fall
  // inside optional parts as well.
  SearchAPDU *search = makeSearchAPDU(30, 5000, 30, 1, "set", databases.get(), "3", elements.get(), ref, query);
  expectEveryPrefixFailsToRead<SearchAPDU>(encoded(search), readSearchAPDU, freeRead);
  freeSearchAPDU(search);
  freeAny(ref);
  freeQUORSearch(query);
}

TEST(SearchAPDU, EveryTruncationOfARetrievalFails) {
  NameList names({" ", "Document Text"});
  any *query = stringToAny("\x2E\x01o");
  any *ref = stringToAny("3");
  SearchAPDU *search = makeSearchAPDU(10, 16, 15, 1, "FOO", names.get(), "1", names.get(), ref, query);
  expectEveryPrefixFailsToRead<SearchAPDU>(encoded(search), readSearchAPDU, freeRead);
  freeSearchAPDU(search);
  freeAny(ref);
  freeAny(query);
}

}  // namespace
