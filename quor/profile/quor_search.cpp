/*
 * Encodes, decodes and releases the user information of a Search, which takes one of two forms
 * behind a void pointer. Writing and releasing choose the form from the query type, while reading
 * chooses it from the first tag in the input. The two choices must agree before the pointer is
 * cast, and searchInfoMatchesQueryType tests that on the same bytes. A QUORSearch starts out with
 * null and -1 for absent values, which the writers skip and the element readers fill in.
 */
#include "quor/profile/quor_search.h"

#include <cstring>

#include "quor/codec/any.h"
#include "quor/codec/lists.h"
#include "quor/codec/numbers.h"
#include "quor/codec/strings.h"
#include "quor/profile/docobj.h"
#include "quor/profile/user_info_header.h"
#include "quor/util/memory.h"

namespace {

constexpr data_tag kHeaderTag = 99;
constexpr uint32_t kDefaultBodySize = 3000;
constexpr data_tag kTypeOneQueryTag = 21;

// All are below 128, so each takes one byte as a compressed integer.
enum : data_tag {
  kSeedWordsTag = 106,
  kChunkedDocumentTag = 107,
  kWholeDocumentTag = 116,
  kDateFactorTag = 111,
  kBeginDateRangeTag = 112,
  kEndDateRangeTag = 113,
  kMaxDocumentsRetrievedTag = 114,
};

// No step is tested: once a write fails, the position is null and the later writers hand that null
// on, so the final result tells whether everything fitted.
char *writeBody(const QUORSearch *search, char *at, int32_t *len) {
  at = writeString(search->SeedWords, kSeedWordsTag, at, len);
  for (size_t i = 0; i < listLength(search->Docs); i++) at = writeDocObj(search->Docs[i], at, len);
  at = writeNum(search->DateFactor, kDateFactorTag, at, len);
  at = writeString(search->BeginDateRange, kBeginDateRangeTag, at, len);
  at = writeString(search->EndDateRange, kEndDateRangeTag, at, len);
  return writeNum(search->MaxDocumentsRetrieved, kMaxDocumentsRetrievedTag, at, len);
}

// The document joins the list only after a successful read. The list may move as it grows, hence
// the assignment back: with two documents held, it becomes four pointers, the new one at index 2
// and null at index 3.
const char *readDocument(QUORSearch *search, const char *at, const char *end) {
  DocObj *doc = nullptr;
  at = readDocObj(&doc, at, end);
  if (at != nullptr) search->Docs = appendToList(search->Docs, doc);
  return at;
}

// Peeking leaves the tag for the chosen reader to consume. Repeated strings and numbers replace
// the earlier value, whereas documents accumulate. An incomplete tag peeks as 0 and is refused.
const char *readElement(QUORSearch *search, const char *at, const char *end) {
  switch (peekTag(at, end)) {
    case kSeedWordsTag:
      return readStringReplacing(&search->SeedWords, at, end);
    case kChunkedDocumentTag:
    case kWholeDocumentTag:
      return readDocument(search, at, end);
    case kDateFactorTag:
      return readNum(&search->DateFactor, at, end);
    case kBeginDateRangeTag:
      return readStringReplacing(&search->BeginDateRange, at, end);
    case kEndDateRangeTag:
      return readStringReplacing(&search->EndDateRange, at, end);
    case kMaxDocumentsRetrievedTag:
      return readNum(&search->MaxDocumentsRetrieved, at, end);
    default:
      return refuseElement(at);
  }
}

const char *readQUORSearch(QUORSearch **info, const char *buffer, const char *end) {
  *info = nullptr;
  QUORSearch *read = makeQUORSearch(nullptr, nullptr, nullptr, -1, nullptr, nullptr, -1);
  const char *at = readUserInfoRecord(
      buffer, end, [read](const char *element, const char *bodyEnd) { return readElement(read, element, bodyEnd); });
  // Elements read before the failure already belong to the record, so releasing it frees them too.
  if (at == nullptr) {
    freeQUORSearch(read);
    return nullptr;
  }
  *info = read;
  return at;
}

}  // namespace

QUORSearch *makeQUORSearch(char *seedWords, DocObj **docs, char **textList, int32_t dateFactor, char *beginDateRange,
                           char *endDateRange, int32_t maxDocsRetrieved) {
  auto *search = static_cast<QUORSearch *>(fs_malloc(sizeof(QUORSearch)));
  search->SeedWords = seedWords;
  search->Docs = docs;
  search->TextList = textList;
  search->DateFactor = dateFactor;
  search->BeginDateRange = beginDateRange;
  search->EndDateRange = endDateRange;
  search->MaxDocumentsRetrieved = maxDocsRetrieved;
  return search;
}

void freeQUORSearch(QUORSearch *query) {
  if (query == nullptr) return;
  fs_free(query->SeedWords);
  freeList(query->Docs, freeDocObj);
  freeStringList(query->TextList);
  fs_free(query->BeginDateRange);
  fs_free(query->EndDateRange);
  fs_free(query);
}

void CSTFreeQUORSearch(QUORSearch *query) { fs_free(query); }

// The match is exact: "10" or a null type selects the QUORSearch form.
bool isTypeOneQuery(const char *queryType) {
  return queryType != nullptr && std::strcmp(queryType, kTypeOneQueryType) == 0;
}

char *writeSearchQuery(const char *queryType, const void *query, char *buffer, int32_t *len) {
  if (isTypeOneQuery(queryType)) return writeAny(static_cast<const any *>(query), kTypeOneQueryTag, buffer, len);
  // The cast is unchecked, so query must point to the form its type names.
  const auto *search = static_cast<const QUORSearch *>(query);
  return writeUserInfoRecord(kHeaderTag, kDefaultBodySize, buffer, len,
                             [search](char *body, int32_t *free) { return writeBody(search, body, free); });
}

const char *readSearchInfo(void **info, const char *buffer, const char *end) {
  *info = nullptr;
  if (peekTag(buffer, end) == kTypeOneQueryTag) {
    any *query = nullptr;
    const char *at = readAny(&query, buffer, end);
    *info = query;
    return at;
  }
  QUORSearch *search = nullptr;
  const char *at = readQUORSearch(&search, buffer, end);
  *info = search;
  return at;
}

// Only tag 21 is tested: type "3" matches tag 99 but also any other tag except 21, so a match does
// not prove the record is well formed.
bool searchInfoMatchesQueryType(const char *queryType, const char *buffer, const char *end) {
  return isTypeOneQuery(queryType) == (peekTag(buffer, end) == kTypeOneQueryTag);
}

void freeSearchInfo(const char *queryType, void *info) {
  if (isTypeOneQuery(queryType))
    freeAny(static_cast<any *>(info));
  else
    freeQUORSearch(static_cast<QUORSearch *>(info));
}
