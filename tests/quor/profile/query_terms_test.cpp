/*
 * Checks query terms one at a time and as whole queries. Attribute, operator and result set terms
 * are written, measured with getQueryTermSize, read back and written again, and the bytes must
 * agree at each step. A query is a run of such terms held in one any, and in memory a list ended
 * by a null pointer. Refused input must give a null term, and an unknown term type ends the
 * program.
 */
#include "quor/profile/query_terms.h"

#include <gtest/gtest.h>

#include <cstring>

#include "quor/codec/lists.h"
#include "quor/codec/support/wire_bytes.h"
#include "quor/util/memory.h"

namespace {

// Takes only the first count bytes, which lets the prefix test cut a query at any point.
any *anyOfBytes(const Bytes &bytes, size_t count) {
  auto *data = static_cast<char *>(fs_malloc(count));
  for (size_t i = 0; i < count; i++) data[i] = static_cast<char>(bytes[i]);
  return makeAny(static_cast<uint32_t>(count), data);
}

Bytes bytesOfAny(const any *a) { return Bytes(a->bytes, a->bytes + a->size); }

query_term *identifierTerm() {
  any *id = stringToAny("AB");
  query_term *qt = makeAttributeTerm("un", "re", "ig", "ig", "ig", "ig", id);
  // The id is released before the term is used, so the term must hold its own copy.
  freeAny(id);
  return qt;
}

// Length 0x11 is 17: six codes of two letters and five blanks. The literal is split before "AB"
// because A and B are hex digits and would otherwise become part of the \x02 escape.
const Bytes kIdentifierTerm = bytesOf(
    "\x2C\x11un re ig ig ig ig\x2D\x02"
    "AB");

TEST(QueryTerm, EncodingsOfEachKind) {
  any *set = stringToAny("FOO");
  const struct {
    const char *name;
    query_term *term;
    Bytes bytes;
  } cases[] = {
      {"attribute", identifierTerm(), kIdentifierTerm},
      {"operator", makeOperatorTerm("o"), {0x2E, 0x01, 0x6F}},
      {"result set", makeResultSetTerm(set),
       bytesOf("\x1F\x03"
               "FOO")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out = writtenBy([&](char *b, int32_t *len) { return writeQueryTerm(c.term, b, len); });
    EXPECT_EQ(hex(out), hex(c.bytes));
    EXPECT_EQ(getQueryTermSize(c.term), c.bytes.size());
    Input in(out);
    query_term *read = nullptr;
    EXPECT_EQ(readQueryTerm(&read, in.begin(), in.end()), in.end());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->TermType, c.term->TermType);
    Bytes again = writtenBy([&](char *b, int32_t *len) { return writeQueryTerm(read, b, len); });
    EXPECT_EQ(hex(again), hex(out));
    freeTerm(read);
    freeTerm(c.term);
  }
  freeAny(set);
}

TEST(QueryTerm, AttributeCodesAreSplitBack) {
  Input in(kIdentifierTerm);
  query_term *read = nullptr;
  ASSERT_EQ(readQueryTerm(&read, in.begin(), in.end()), in.end());
  EXPECT_STREQ(read->Use, "un");
  EXPECT_STREQ(read->Relation, "re");
  EXPECT_STREQ(read->Completeness, "ig");
  EXPECT_EQ(std::string(read->Term->bytes, read->Term->size), "AB");
  freeTerm(read);
}

TEST(QueryTerm, ShortCodesKeepTheComputedSizeExact) {
  any *value = stringToAny("v");
  query_term *qt = makeAttributeTerm("u", "re", "", "ig", "ig", "ig", value);
  Bytes out = writtenBy([&](char *b, int32_t *len) { return writeQueryTerm(qt, b, len); });
  EXPECT_EQ(getQueryTermSize(qt), out.size());
  freeTerm(qt);
  freeAny(value);
}

// The list must hold exactly six codes. Five take 5 * 2 + 4 = 14 bytes (0x0E) and seven take 7 * 2
// + 6 = 20 (0x14), so both lengths are right and only the count is wrong.
TEST(QueryTerm, ReaderRefusals) {
  const struct {
    const char *name;
    Bytes bytes;
    bool refusedTag;
  } cases[] = {
      {"starts with a value",
       bytesOf("\x2D\x02"
               "AB"),
       true},
      {"five codes",
       bytesOf("\x2C\x0Eun re ig ig ig\x2D\x01"
               "A"),
       false},
      {"seven codes",
       bytesOf("\x2C\x14un re ig ig ig ig ig\x2D\x01"
               "A"),
       false},
      {"attribute list without a value", bytesOf("\x2C\x11un re ig ig ig ig"), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Input in(c.bytes);
    query_term *read = nullptr;
    readErrorPosition = nullptr;
    EXPECT_EQ(readQueryTerm(&read, in.begin(), in.end()), nullptr);
    EXPECT_EQ(read, nullptr);
    // A position is recorded for an unexpected first tag. The other failures leave it null.
    EXPECT_EQ(readErrorPosition, c.refusedTag ? in.begin() : nullptr);
  }
}

TEST(Query, NullListsAndEmptyQueries) {
  EXPECT_EQ(writeQuery(nullptr), nullptr);
  EXPECT_EQ(readQuery(nullptr), nullptr);
  any *empty = anyOfBytes({}, 0);
  query_term **terms = readQuery(empty);
  // An empty query reads as a list with just its terminator, which keeps it apart from a null
  // query.
  ASSERT_NE(terms, nullptr);
  EXPECT_EQ(terms[0], nullptr);
  fs_free(terms);
  freeAny(empty);
}

TEST(Query, EveryPrefixFailsOrReadsBackExactlyItsTerms) {
  query_term *terms[] = {identifierTerm(), makeOperatorTerm("a"), identifierTerm(), makeOperatorTerm("o"), nullptr};
  any *query = writeQuery(terms);
  Bytes full = bytesOfAny(query);
  // Each operator takes 3 bytes, a tag, a length and one letter, so two of them add 6.
  EXPECT_EQ(full.size(), 2 * kIdentifierTerm.size() + 6);
  for (size_t count = 0; count <= full.size(); count++) {
    SCOPED_TRACE(count);
    any *prefix = anyOfBytes(full, count);
    query_term **read = readQuery(prefix);
    // A cut between two terms leaves a shorter but valid query, so success is allowed there. The
    // terms read must then encode to exactly the count bytes given, with no partial term dropped.
    if (read != nullptr) {
      any *again = writeQuery(read);
      EXPECT_EQ(hex(bytesOfAny(again)), hex(Bytes(full.begin(), full.begin() + count)));
      freeAny(again);
      freeList(read, freeTerm);
    }
    freeAny(prefix);
  }
  freeAny(query);
  // The array itself lives on the stack, so only the terms are released, unlike the list from
  // readQuery.
  doList(terms, freeTerm);
}

TEST(QueryTermDeathTest, UnknownTermTypeEndsTheProgram) {
  query_term qt = {};
  qt.TermType = 9;
  EXPECT_DEATH(getQueryTermSize(&qt), "Fatal Error:  Implementation error: Unknown term type 9");
}

}  // namespace
