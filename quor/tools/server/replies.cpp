// Dispatching a request to its answer, and the answers every request kind shares.
#include "quor/tools/server/replies.h"

#include "quor/apdu/apdu_search.h"
#include "quor/apdu/apdu_search_response.h"
#include "quor/codec/bytes.h"
#include "quor/codec/lists.h"
#include "quor/profile/quor_search.h"
#include "quor/profile/search_response.h"
#include "quor/util/memory.h"

namespace {

// Answers one request APDU. answerRequest peeks at its type and passes an Init to answerInit and a
// search to answerSearch, which decodes it, checks the database name and chooses retrieval or
// keyword search by the query type. writeResponse encodes the records within the client's limit. A
// length of 0 means there is no response to send, and the report is filled along the way.
constexpr pdu_type kInitPDU = 20;
constexpr pdu_type kSearchPDU = 22;

// The names form a null-terminated list, and one exact match is enough.
bool namesDatabase(const SearchAPDU *search, const std::string &database) {
  if (search->DatabaseNames == nullptr) return false;
  for (char **name = search->DatabaseNames; *name != nullptr; name++)
    if (database == *name) return true;
  return false;
}

int32_t answerSearch(const ServerContext &context, const SessionLimits &limits, const char *apdu, const char *end,
                     char *out, RequestReport &report) {
  SearchAPDU *search = nullptr;
  report.kind = "search";
  // kind is set before decoding, so the report says "search" even when this fails.
  if (readSearchAPDU(&search, apdu, end) == nullptr) return 0;
  if (search->DatabaseNames != nullptr && search->DatabaseNames[0] != nullptr)
    report.database = search->DatabaseNames[0];
  if (isTypeOneQuery(search->QueryType)) report.kind = "retrieve";
  int32_t written;
  // Comes before either kind of search, so a request for another database never reaches the
  // engine.
  if (!namesDatabase(search, context.database)) {
    std::string text = "unknown database";
    if (!report.database.empty()) text += " " + report.database;
    report.diagnostic = "01";
    written = answerWithDiagnostic(limits, search, "01", text.c_str(), out);
  } else if (isTypeOneQuery(search->QueryType)) {
    written = answerRetrieval(context, limits, search, out, report);
  } else {
    written = answerKeywordSearch(context, limits, search, out, report);
  }
  // Must come before the APDU is freed, because it reads the query and its type from there.
  freeSearchInfo(search->QueryType, search->Query);
  freeSearchAPDU(search);
  return written;
}

}  // namespace

bool isInitRequest(const char *apdu, int32_t length) { return peekPDUType(apdu, apdu + length) == kInitPDU; }

int32_t answerRequest(ServerContext &context, SessionLimits &limits, const char *apdu, int32_t length, char *out,
                      RequestReport &report) {
  const char *end = apdu + length;
  switch (peekPDUType(apdu, end)) {
    case kInitPDU:
      report.kind = "init";
      return answerInit(limits, apdu, end, out);
    case kSearchPDU:
      return answerSearch(context, limits, apdu, end, out, report);
    default:
      return 0;
  }
}

int32_t writeResponse(const SessionLimits &limits, const SearchAPDU *search, int32_t resultCount,
                      QUORSearchResponse *records, char *out) {
  // Counts headers and texts together. One retrieved text gives 1 returned and 2 as the next
  // position; a lone diagnostic gives 0 and 1.
  int32_t returned = static_cast<int32_t>(listLength(records->DocHeaders) + listLength(records->Text));
  SearchResponseAPDU *response = makeSearchResponseAPDU(records->Diagnostics == nullptr ? 1 : 0, resultCount, returned,
                                                        returned + 1, -1, -1, search->ReferenceID, records);
  int32_t space = limits.responseLimit;
  char *written = writeSearchResponseAPDU(response, out, &space);
  // The records must outlive this call: answerWithDiagnostic, for one, frees them after
  // writeResponse returns.
  freeSearchResponseAPDU(response);
  return written == nullptr ? 0 : static_cast<int32_t>(written - out);
}

int32_t answerWithDiagnostic(const SessionLimits &limits, const SearchAPDU *search, const char *code, const char *text,
                             char *out) {
  // The list is handed to records, so only records is freed below.
  diagnosticRecord **diagnostics = appendToList<diagnosticRecord>(nullptr, makeDiag(0, code, text));
  QUORSearchResponse *records =
      makeQUORSearchResponse(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, diagnostics);
  int32_t written = writeResponse(limits, search, 0, records, out);
  freeQUORSearchResponse(records);
  return written;
}
