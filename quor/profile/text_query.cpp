/*
 * Turns document objects into a flat list of query terms in postfix order, operands before their
 * operator, and rebuilds the objects from such a list. A document becomes its identifier, then
 * optionally a type, a chunk start and a chunk end, each followed by an AND. The way back relies
 * on term positions and the use codes of the attributes, and steps over operators without
 * evaluating them, so the order written by appendDocument and the offsets in documentAt must
 * change together.
 */
#include "quor/profile/text_query.h"

#include <cstring>

#include "quor/codec/lists.h"
#include "quor/util/memory.h"
#include "quor/util/report.h"

namespace {

constexpr char kIdentifierUse[] = "un";
constexpr char kTypeUse[] = "wt";
constexpr char kEqual[] = "re";
constexpr char kChunkStart[] = "ro";
constexpr char kChunkEnd[] = "rl";
constexpr char kIgnored[] = "ig";
constexpr char kAnd[] = "a";
constexpr char kOr[] = "o";

const char *chunkUse(int32_t chunkCode) {
  switch (chunkCode) {
    case kChunkBytes:
      return "wb";
    case kChunkLines:
      return "wl";
    case kChunkParagraphs:
      return "wp";
    default:
      return nullptr;
  }
}

query_term **appendAttribute(query_term **terms, const char *use, const char *relation, const any *value) {
  return appendToList(terms, makeAttributeTerm(use, relation, kIgnored, kIgnored, kIgnored, kIgnored, value));
}

query_term **appendOperator(query_term **terms, const char *code) {
  return appendToList(terms, makeOperatorTerm(code));
}

query_term **appendChunk(query_term **terms, const DocObj *doc) {
  const char *use = chunkUse(doc->ChunkCode);
  bool paragraphs = doc->ChunkCode == kChunkParagraphs;
  any *start = paragraphs ? doc->ChunkStart.ID : longToAny(doc->ChunkStart.Pos);
  any *end = paragraphs ? doc->ChunkEnd.ID : longToAny(doc->ChunkEnd.Pos);
  terms = appendAttribute(terms, use, kChunkStart, start);
  terms = appendOperator(terms, kAnd);
  terms = appendAttribute(terms, use, kChunkEnd, end);
  terms = appendOperator(terms, kAnd);
  // Position values were made here and are released once the terms are built; paragraph
  // identifiers still belong to doc.
  if (!paragraphs) {
    freeAny(start);
    freeAny(end);
  }
  return terms;
}

query_term **appendDocument(query_term **terms, const DocObj *doc) {
  // Checked before any term is added, because appendChunk uses the result of chunkUse without
  // testing it for null.
  if (doc->ChunkCode != kChunkWholeDocument && chunkUse(doc->ChunkCode) == nullptr)
    panic("Implementation error: unknown chuck type %ld", static_cast<long>(doc->ChunkCode));
  terms = appendAttribute(terms, kIdentifierUse, kEqual, doc->DocumentID);
  if (doc->Type != nullptr) {
    any *type = stringToAny(doc->Type);
    terms = appendAttribute(terms, kTypeUse, kEqual, type);
    terms = appendOperator(terms, kAnd);
    freeAny(type);
  }
  if (doc->ChunkCode != kChunkWholeDocument) terms = appendChunk(terms, doc);
  return terms;
}

bool isAttribute(const query_term *qt, const char *use = nullptr) {
  return qt != nullptr && qt->TermType == kAttributeTerm && (use == nullptr || std::strcmp(qt->Use, use) == 0);
}

// An identifier term here belongs to the next document, which means the present one has no chunk.
bool startsChunk(const query_term *qt) { return isAttribute(qt) && std::strcmp(qt->Use, kIdentifierUse) != 0; }

DocObj *chunkedDocObj(any *id, char *type, const query_term *start, const query_term *end) {
  if (std::strcmp(start->Use, chunkUse(kChunkBytes)) == 0)
    return makeDocObjUsingBytes(id, type, anyToLong(start->Term), anyToLong(end->Term));
  if (std::strcmp(start->Use, chunkUse(kChunkLines)) == 0)
    return makeDocObjUsingLines(id, type, anyToLong(start->Term), anyToLong(end->Term));
  // Reached for any use other than the bytes and lines codes. The identifiers are copied because
  // the terms are released separately from the documents.
  return makeDocObjUsingParagraphs(id, type, duplicateAny(start->Term), duplicateAny(end->Term));
}

// Rebuilds the document whose identifier term is terms[at]; the index after
// it through *next, or null when its chunk has no end term.
DocObj *documentAt(query_term *const *terms, size_t count, size_t at, size_t *next) {
  char *type = nullptr;
  size_t chunk = at + 1;
  if (chunk < count && isAttribute(terms[chunk], kTypeUse)) {
    type = anyToString(terms[chunk]->Term);
    // Steps over the type and its AND. With everything present the terms are identifier 0, type 1,
    // AND 2, start 3, AND 4, end 5, AND 6: chunk becomes 3, the end is found at 5, and *next is 6,
    // an AND that the caller skips.
    chunk = at + 3;
  }
  *next = chunk;
  if (chunk >= count || !startsChunk(terms[chunk]))
    return makeDocObjUsingWholeDocument(duplicateAny(terms[at]->Term), type);
  if (chunk + 2 >= count || !isAttribute(terms[chunk + 2])) {
    // The identifier has not been copied yet, so type is all there is to release.
    fs_free(type);
    return nullptr;
  }
  *next = chunk + 3;
  return chunkedDocObj(duplicateAny(terms[at]->Term), type, terms[chunk], terms[chunk + 2]);
}

}  // namespace

query_term **makeQUORQueryTerms(DocObj *const *docs) {
  if (docs == nullptr) return nullptr;
  // Room for the end marker alone, so an empty docs gives an empty list and not null.
  auto **terms = static_cast<query_term **>(fs_malloc(sizeof(query_term *)));
  for (size_t i = 0; docs[i] != nullptr; i++) {
    terms = appendDocument(terms, docs[i]);
    // Postfix joining starts at the second document: A, B and C give A B OR C OR.
    if (i > 0) terms = appendOperator(terms, kOr);
  }
  return terms;
}

any *makeQUORTextQuery(DocObj *const *docs) {
  query_term **terms = makeQUORQueryTerms(docs);
  any *query = writeQuery(terms);
  freeList(terms, freeTerm);
  return query;
}

DocObj **makeQUORQueryDocs(query_term *const *terms) {
  if (terms == nullptr) return nullptr;
  size_t count = listLength(terms);
  auto **docs = static_cast<DocObj **>(fs_malloc(sizeof(DocObj *)));
  size_t at = 0;
  while (at < count) {
    if (terms[at]->TermType == kOperatorTerm) {
      at++;
      continue;
    }
    DocObj *doc = isAttribute(terms[at], kIdentifierUse) ? documentAt(terms, count, at, &at) : nullptr;
    if (doc == nullptr) {
      // One term that fits no document discards the documents already rebuilt, so callers never
      // get a partial list.
      freeList(docs, freeDocObj);
      return nullptr;
    }
    docs = appendToList(docs, doc);
  }
  return docs;
}

DocObj **readQUORTextQuery(const any *buf) {
  query_term **terms = readQuery(buf);
  DocObj **docs = makeQUORQueryDocs(terms);
  freeList(terms, freeTerm);
  return docs;
}

void CSTFreeQUORTextQuery(any *query) { freeAny(query); }
