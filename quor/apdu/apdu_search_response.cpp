/*
 * Encodes and decodes the answer to a search. The search status and three counts come first, by
 * position, followed by two further statuses and the reference, which are recognised by tag when
 * read. endApdu closes this counted part, and the records are appended after it. Reading goes
 * through the frame, the fixed part and the records in that order, and hands out a response only
 * if all three succeed.
 */
#include "quor/apdu/apdu_search_response.h"

#include "quor/apdu/apdu_frame.h"
#include "quor/apdu/user_info.h"
#include "quor/codec/binary_int.h"
#include "quor/codec/numbers.h"
#include "quor/profile/search_response.h"
#include "quor/util/memory.h"

namespace {

constexpr pdu_type kSearchResponseType = 23;
constexpr uint32_t kCountSize = 3;

enum : data_tag {
  kReferenceIDTag = 2,
  kResultSetStatusTag = 26,
  kPresentStatusTag = 27,
};

char *writeFixedPart(const SearchResponseAPDU *response, char *at, int32_t *len) {
  at = writePDUType(kSearchResponseType, at, len);
  // These four values take 1 + 3 + 3 + 3 = 10 bytes without tags, so their widths and order must
  // match readFixedPart.
  at = writeBinaryInteger(response->SearchStatus, 1, at, len);
  at = writeBinaryInteger(response->ResultCount, kCountSize, at, len);
  at = writeBinaryInteger(response->NumberOfRecordsReturned, kCountSize, at, len);
  at = writeBinaryInteger(response->NextResultSetPosition, kCountSize, at, len);
  at = writeNum(response->ResultSetStatus, kResultSetStatusTag, at, len);
  at = writeNum(response->PresentStatus, kPresentStatusTag, at, len);
  return writeAny(response->ReferenceID, kReferenceIDTag, at, len);
}

// The two statuses are plain integers, so a repeated one simply overwrites the earlier value;
// ReferenceID owns memory and therefore goes through the replacing reader.
const char *readOptionalField(SearchResponseAPDU *response, const char *at, const char *end) {
  switch (peekTag(at, end)) {
    case kResultSetStatusTag:
      return readNum(&response->ResultSetStatus, at, end);
    case kPresentStatusTag:
      return readNum(&response->PresentStatus, at, end);
    case kReferenceIDTag:
      return readAnyReplacing(&response->ReferenceID, at, end);
    default:
      return refuseElement(at);
  }
}

const char *readFixedPart(SearchResponseAPDU *response, const char *at, const char *fixedEnd) {
  at = readBinaryInteger(&response->SearchStatus, 1, at, fixedEnd);
  at = readBinaryInteger(&response->ResultCount, kCountSize, at, fixedEnd);
  at = readBinaryInteger(&response->NumberOfRecordsReturned, kCountSize, at, fixedEnd);
  at = readBinaryInteger(&response->NextResultSetPosition, kCountSize, at, fixedEnd);
  while (at != nullptr && at < fixedEnd) at = readOptionalField(response, at, fixedEnd);
  return at;
}

}  // namespace

SearchResponseAPDU *makeSearchResponseAPDU(int32_t result, int32_t count, int32_t recordsReturned, int32_t nextPos,
                                           int32_t resultStatus, int32_t presentStatus, const any *refID,
                                           QUORSearchResponse *records) {
  auto *response = static_cast<SearchResponseAPDU *>(fs_malloc(sizeof(SearchResponseAPDU)));
  response->PDUType = kSearchResponseType;
  response->SearchStatus = result;
  response->ResultCount = count;
  response->NumberOfRecordsReturned = recordsReturned;
  response->NextResultSetPosition = nextPos;
  response->ResultSetStatus = resultStatus;
  response->PresentStatus = presentStatus;
  response->ReferenceID = duplicateAny(refID);
  // Only the pointer is kept, so records must stay valid for as long as the response is used for
  // writing.
  response->DatabaseDiagnosticRecords = records;
  return response;
}

void freeSearchResponseAPDU(SearchResponseAPDU *response) {
  if (response == nullptr) return;
  freeAny(response->ReferenceID);
  fs_free(response);
}

char *writeSearchResponseAPDU(const SearchResponseAPDU *response, char *buffer, int32_t *len) {
  char *at = beginApdu(buffer, len);
  at = endApdu(buffer, writeFixedPart(response, at, len), len);
  if (at == nullptr || response->DatabaseDiagnosticRecords == nullptr) return at;
  return writeSearchResponseInfo(response, at, len);
}

const char *readSearchResponseAPDU(SearchResponseAPDU **response, const char *buffer, const char *end) {
  *response = nullptr;
  const char *fixedEnd = nullptr;
  // Starting from a fully set record lets an early failure free it, and leaves both optional
  // statuses at -1 unless their elements arrive. A ResultSetStatus sent as 0 can thus be told from
  // one not sent.
  SearchResponseAPDU *read = makeSearchResponseAPDU(0, 0, 0, 0, -1, -1, nullptr, nullptr);
  const char *at = readApduFrame(buffer, end, kSearchResponseType, &fixedEnd);
  at = readFixedPart(read, at, fixedEnd);
  // Records are read up to end, not fixedEnd, because they follow the counted part.
  if (at != nullptr) at = readSearchResponseInfo(&read->DatabaseDiagnosticRecords, at, end);
  if (at == nullptr) {
    freeSearchResponseAPDU(read);
    return nullptr;
  }
  *response = read;
  return at;
}
