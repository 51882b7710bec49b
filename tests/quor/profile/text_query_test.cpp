/*
 * Checks how a list of documents becomes a text query and is recovered from it. makeQUORQueryTerms
 * turns documents into a flat list of terms in postfix order, makeQUORTextQuery encodes such a
 * query as an any, and readQUORTextQuery goes all the way back to documents. The tests render
 * terms as short strings through describe, so that a whole list can be compared at once. Lists end
 * with a null pointer, and several here are local arrays of which only the elements may be freed.
 */
#include "quor/profile/text_query.h"

#include <gtest/gtest.h>

#include "quor/codec/lists.h"
#include "quor/codec/support/wire_bytes.h"
#include "quor/profile/quor_search.h"
#include "quor/util/memory.h"

namespace {

// Goes by the stored size, since an any carries its own length and may lack a terminating zero.
std::string textOf(const any *a) { return std::string(a->bytes, a->size); }

// An operator appears as its bare code, any other term as use, relation and value, for example "wb
// ro 0".
std::vector<std::string> describe(query_term *const *terms) {
  std::vector<std::string> out;
  for (size_t i = 0; i < listLength(terms); i++) {
    const query_term *qt = terms[i];
    if (qt->TermType == kOperatorTerm)
      out.push_back(qt->Operator);
    else
      out.push_back(std::string(qt->Use) + " " + qt->Relation + " " + textOf(qt->Term));
  }
  return out;
}

// Each condition after the document ID is followed at once by "a", which joins it to everything
// before it. The byte range with a type thus gives ID, type, a, start, a, end, a. Positions are
// written as decimal text, and a null type or a whole document adds no terms.
TEST(TextQuery, TermsForEachChunkKind) {
  DocObj *bytes = makeDocObjUsingBytes(stringToAny("AB"), s_strdup("TEXT"), 0, 100);
  DocObj *lines = makeDocObjUsingLines(stringToAny("AB"), nullptr, 10, 20);
  DocObj *paragraphs = makeDocObjUsingParagraphs(stringToAny("AB"), nullptr, stringToAny("P1"), stringToAny("P2"));
  DocObj *whole = makeDocObjUsingWholeDocument(stringToAny("AB"), nullptr);
  const struct {
    const char *name;
    DocObj *doc;
    std::vector<std::string> terms;
  } cases[] = {
      {"byte range", bytes, {"un re AB", "wt re TEXT", "a", "wb ro 0", "a", "wb rl 100", "a"}},
      {"line range", lines, {"un re AB", "wl ro 10", "a", "wl rl 20", "a"}},
      {"paragraph range", paragraphs, {"un re AB", "wp ro P1", "a", "wp rl P2", "a"}},
      {"whole document", whole, {"un re AB"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    DocObj *docs[] = {c.doc, nullptr};
    query_term **terms = makeQUORQueryTerms(docs);
    EXPECT_EQ(describe(terms), c.terms);
    freeList(terms, freeTerm);
    freeDocObj(c.doc);
  }
}

TEST(TextQuery, DocumentsAreJoinedByOr) {
  DocObj *docs[] = {makeDocObjUsingWholeDocument(stringToAny("D1"), nullptr),
                    makeDocObjUsingWholeDocument(stringToAny("D2"), nullptr), nullptr};
  query_term **terms = makeQUORQueryTerms(docs);
  // The operator follows both operands, so the "o" comes after the second document and a single
  // document has none.
  EXPECT_EQ(describe(terms), (std::vector<std::string>{"un re D1", "un re D2", "o"}));
  freeList(terms, freeTerm);
  // docs is a local array, so only its elements are released; freeList would try to release the
  // array as well.
  doList(docs, freeDocObj);
}

// A null list gives null, but an empty one gives a list holding just the terminator, which the
// caller must still free.
TEST(TextQuery, NullAndEmptyDocumentLists) {
  EXPECT_EQ(makeQUORQueryTerms(nullptr), nullptr);
  EXPECT_EQ(makeQUORTextQuery(nullptr), nullptr);
  DocObj *none[] = {nullptr};
  query_term **terms = makeQUORQueryTerms(none);
  ASSERT_NE(terms, nullptr);
  EXPECT_EQ(terms[0], nullptr);
  fs_free(terms);
}

TEST(TextQuery, ByteRangeQueryInASearch) {
  DocObj *docs[] = {makeDocObjUsingBytes(stringToAny("AB"), s_strdup("TEXT"), 0, 100), nullptr};
  any *query = makeQUORTextQuery(docs);
  ASSERT_NE(query, nullptr);
  // The size 103 is 0x67, the length byte expected below. The tag and that byte bring the whole to
  // 105.
  EXPECT_EQ(query->size, 103u);
  Bytes info = writtenBy([&](char *b, int32_t *len) { return writeSearchQuery("1", query, b, len); });
  EXPECT_EQ(hex(Bytes(info.begin(), info.begin() + 2)), hex({0x15, 0x67}));
  EXPECT_EQ(info.size(), 105u);

  DocObj **read = readQUORTextQuery(query);
  ASSERT_EQ(listLength(read), 1u);
  EXPECT_EQ(read[0]->ChunkCode, kChunkBytes);
  EXPECT_EQ(textOf(read[0]->DocumentID), "AB");
  EXPECT_STREQ(read[0]->Type, "TEXT");
  EXPECT_EQ(read[0]->ChunkStart.Pos, 0);
  EXPECT_EQ(read[0]->ChunkEnd.Pos, 100);
  freeList(read, freeDocObj);
  CSTFreeQUORTextQuery(query);
  doList(docs, freeDocObj);
}

// Mixes three kinds of chunk, with and without a type, so the reader has to find from the terms
// alone where one document ends and the next begins. A type that was not set must come back as
// null and not pick up a neighbour's.
TEST(TextQuery, DocumentsReadBackFromTheirQuery) {
  DocObj *docs[] = {makeDocObjUsingLines(stringToAny("L"), nullptr, 3, 9),
                    makeDocObjUsingParagraphs(stringToAny("P"), s_strdup("SGML"), stringToAny("p1"), stringToAny("p2")),
                    makeDocObjUsingWholeDocument(stringToAny("W"), nullptr),
                    makeDocObjUsingWholeDocument(stringToAny("X"), s_strdup("GIF")), nullptr};
  any *query = makeQUORTextQuery(docs);
  DocObj **read = readQUORTextQuery(query);
  ASSERT_EQ(listLength(read), 4u);
  EXPECT_EQ(read[0]->ChunkCode, kChunkLines);
  EXPECT_EQ(read[0]->ChunkEnd.Pos, 9);
  EXPECT_EQ(read[1]->ChunkCode, kChunkParagraphs);
  EXPECT_STREQ(read[1]->Type, "SGML");
  EXPECT_EQ(textOf(read[1]->ChunkStart.ID), "p1");
  EXPECT_EQ(read[2]->ChunkCode, kChunkWholeDocument);
  EXPECT_EQ(textOf(read[2]->DocumentID), "W");
  EXPECT_EQ(read[2]->Type, nullptr);
  EXPECT_STREQ(read[3]->Type, "GIF");
  freeList(read, freeDocObj);
  freeAny(query);
  doList(docs, freeDocObj);
}

// The first list has the start of a byte range but no end, and the second begins with a term that
// names no document. Both must give null, not a partly filled list.
TEST(TextQuery, TermsThatDescribeNoDocumentAreRefused) {
  any *value = stringToAny("0");
  query_term *chunkWithoutEnd[] = {makeAttributeTerm("un", "re", "ig", "ig", "ig", "ig", value),
                                   makeAttributeTerm("wb", "ro", "ig", "ig", "ig", "ig", value), nullptr};
  query_term *resultSetFirst[] = {makeResultSetTerm(value), nullptr};
  for (query_term **terms : {chunkWithoutEnd, resultSetFirst}) {
    EXPECT_EQ(makeQUORQueryDocs(terms), nullptr);
    doList(terms, freeTerm);
  }
  // The value went into several terms and is still released here once, after them, so each term
  // must hold its own copy.
  freeAny(value);
}

TEST(TextQuery, UnreadableQueryGivesNoDocuments) {
  // The literal is split because a hex escape takes every hex digit that follows: joined up, the
  // "A" would become part of \x01.
  any *broken = stringToAny(
      "\x2D\x01"
      "A");
  EXPECT_EQ(readQUORTextQuery(broken), nullptr);
  freeAny(broken);
}

}  // namespace
