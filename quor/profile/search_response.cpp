/*
 * Carries a search response between a QUORSearchResponse and its tagged bytes: a string of seed
 * words, six lists of document records and a list of diagnostics. Writing goes list by list, with
 * writeAll applying the writer of each kind. Reading takes one element at a time, picks the list
 * by its tag and appends the record through readInto. While reading goes on the pointers live in a
 * local struct; cleanUpQuorSearchResponse then either lets them pass into a new heap record or
 * releases them.
 */
#include "quor/profile/search_response.h"

#include "quor/codec/lists.h"
#include "quor/codec/strings.h"
#include "quor/profile/user_info_header.h"
#include "quor/util/memory.h"

namespace {

constexpr data_tag kHeaderTag = 99;
constexpr uint32_t kDefaultBodySize = 6000;

enum : data_tag {
  kDiagnosticTag = 28,
  kSeedWordsUsedTag = 115,
  kDocumentHeaderTag = 150,
  kShortHeaderTag = 151,
  kLongHeaderTag = 152,
  kDocumentTextTag = 153,
  kHeadlinesTag = 154,
  kCodesTag = 155,
};

// Serves each record type whose writer takes the record, the position and len and returns the next
// position. An empty list writes nothing and returns at as it came, so the body does not show that
// the list was there.
template <typename Record, typename Write>
char *writeAll(Record **list, Write write, char *at, int32_t *len) {
  for (size_t i = 0; i < listLength(list); i++) at = write(list[i], at, len);
  return at;
}

// The order of the kinds is not something readElement depends on, as it goes by tag. The order
// inside one list does carry over, because reading appends.
char *writeBody(const QUORSearchResponse *response, char *at, int32_t *len) {
  at = writeString(response->SeedWordsUsed, kSeedWordsUsedTag, at, len);
  at = writeAll(response->DocHeaders, writeQUORDocumentHeader, at, len);
  at = writeAll(response->ShortHeaders, writeQUORDocumentShortHeader, at, len);
  at = writeAll(response->LongHeaders, writeQUORDocumentLongHeader, at, len);
  at = writeAll(response->Text, writeQUORDocumentText, at, len);
  at = writeAll(response->Headlines, writeQUORDocumentHeadlines, at, len);
  at = writeAll(response->Codes, writeQUORDocumentCodes, at, len);
  return writeAll(response->Diagnostics, writeDiag, at, len);
}

// Reads one record with read and appends it to list; null when unreadable.
template <typename Record, typename Read>
const char *readInto(Record ***list, Read read, const char *at, const char *end) {
  Record *record = nullptr;
  at = read(&record, at, end);
  // Stored back through list, since appendToList returns the list to use from now on; a list that
  // starts as null gets its first record this way. A record that could not be read is not
  // appended.
  if (at != nullptr) *list = appendToList(*list, record);
  return at;
}

// Records of different kinds may come mixed: a header, a text and another header give two entries
// in DocHeaders and one in Text.
const char *readElement(QUORSearchResponse *gathered, const char *at, const char *end) {
  switch (peekTag(at, end)) {
    case kSeedWordsUsedTag:
      return readStringReplacing(&gathered->SeedWordsUsed, at, end);
    case kDiagnosticTag:
      return readInto(&gathered->Diagnostics, readDiag, at, end);
    case kDocumentHeaderTag:
      return readInto(&gathered->DocHeaders, readQUORDocumentHeader, at, end);
    case kShortHeaderTag:
      return readInto(&gathered->ShortHeaders, readQUORDocumentShortHeader, at, end);
    case kLongHeaderTag:
      return readInto(&gathered->LongHeaders, readQUORDocumentLongHeader, at, end);
    case kDocumentTextTag:
      return readInto(&gathered->Text, readQUORDocumentText, at, end);
    case kHeadlinesTag:
      return readInto(&gathered->Headlines, readQUORDocumentHeadlines, at, end);
    case kCodesTag:
      return readInto(&gathered->Codes, readQUORDocumentCodes, at, end);
    default:
      return refuseElement(at);
  }
}

}  // namespace

// The response holds the same pointers the caller passed, so the lists must be released either
// through freeQUORSearchResponse or by their owner after CSTFreeQUORSearchResponse, not both.
QUORSearchResponse *makeQUORSearchResponse(char *seedWordsUsed, QUORDocumentHeader **docHeaders,
                                           QUORDocumentShortHeader **shortHeaders, QUORDocumentLongHeader **longHeaders,
                                           QUORDocumentText **text, QUORDocumentHeadlines **headlines,
                                           QUORDocumentCodes **codes, diagnosticRecord **diagnostics) {
  auto *response = static_cast<QUORSearchResponse *>(fs_malloc(sizeof(QUORSearchResponse)));
  response->SeedWordsUsed = seedWordsUsed;
  response->DocHeaders = docHeaders;
  response->ShortHeaders = shortHeaders;
  response->LongHeaders = longHeaders;
  response->Text = text;
  response->Headlines = headlines;
  response->Codes = codes;
  response->Diagnostics = diagnostics;
  return response;
}

void freeQUORSearchResponse(QUORSearchResponse *response) {
  if (response == nullptr) return;
  // The null first argument is what asks for the release; with a position there, the lists would
  // be left alone.
  cleanUpQuorSearchResponse(nullptr, response->SeedWordsUsed, response->DocHeaders, response->ShortHeaders,
                            response->LongHeaders, response->Text, response->Headlines, response->Codes,
                            response->Diagnostics);
  fs_free(response);
}

void CSTFreeQUORSearchResponse(QUORSearchResponse *response) { fs_free(response); }

char *writeQUORSearchResponse(const QUORSearchResponse *response, char *buffer, int32_t *len) {
  return writeUserInfoRecord(kHeaderTag, kDefaultBodySize, buffer, len,
                             [response](char *body, int32_t *free) { return writeBody(response, body, free); });
}

const char *readSearchResponseInfo(QUORSearchResponse **info, const char *buffer, const char *end) {
  *info = nullptr;
  // Starts with null pointers, so a kind that was not sent stays null in the finished response.
  QUORSearchResponse gathered = {};
  const char *at = readUserInfoRecord(buffer, end, [&gathered](const char *element, const char *bodyEnd) {
    return readElement(&gathered, element, bodyEnd);
  });
  // When at is a position this releases nothing, and the pointers stay good for the new record
  // below. When at is null they have all been released, so gathered must not be used again.
  if (cleanUpQuorSearchResponse(at, gathered.SeedWordsUsed, gathered.DocHeaders, gathered.ShortHeaders,
                                gathered.LongHeaders, gathered.Text, gathered.Headlines, gathered.Codes,
                                gathered.Diagnostics) == nullptr)
    return nullptr;
  *info =
      makeQUORSearchResponse(gathered.SeedWordsUsed, gathered.DocHeaders, gathered.ShortHeaders, gathered.LongHeaders,
                             gathered.Text, gathered.Headlines, gathered.Codes, gathered.Diagnostics);
  return at;
}

const char *cleanUpQuorSearchResponse(const char *buf, char *seedWordsUsed, QUORDocumentHeader **docHeaders,
                                      QUORDocumentShortHeader **shortHeaders, QUORDocumentLongHeader **longHeaders,
                                      QUORDocumentText **text, QUORDocumentHeadlines **headlines,
                                      QUORDocumentCodes **codes, diagnosticRecord **diags) {
  // A position means the read succeeded, and the caller keeps everything it passed.
  if (buf != nullptr) return buf;
  // A list added to QUORSearchResponse must be released here too, since both a failed read and
  // freeQUORSearchResponse rely on this function.
  fs_free(seedWordsUsed);
  freeList(docHeaders, freeQUORDocumentHeader);
  freeList(shortHeaders, freeQUORDocumentShortHeader);
  freeList(longHeaders, freeQUORDocumentLongHeader);
  freeList(text, freeQUORDocumentText);
  freeList(headlines, freeQUORDocumentHeadlines);
  freeList(codes, freeQUORDocumentCodes);
  freeList(diags, freeDiag);
  return nullptr;
}
