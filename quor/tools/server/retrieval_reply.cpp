// Retrieval: the bytes a type-1 query names, as one document text record.
#include <algorithm>
#include <string>

#include "quor/apdu/apdu_search.h"
#include "quor/codec/any.h"
#include "quor/codec/diagnostics.h"
#include "quor/codec/lists.h"
#include "quor/profile/docobj.h"
#include "quor/profile/search_response.h"
#include "quor/profile/text_query.h"
#include "quor/tools/server/document_ids.h"
#include "quor/tools/server/replies.h"
#include "quor/tools/server/search_engine.h"
#include "quor/util/memory.h"

namespace {

// Room the response needs besides the text and the identifier: the APDU's
// fixed part and the record headers.
constexpr int32_t kResponseOverhead = 256;

// A response with the text record for the document: these bytes, and the
// diagnostic that refused them (code not null) with an empty text. A client
// logs a retrieval's diagnostics only when a text comes with them.
int32_t answerWithText(const SessionLimits &limits, const SearchAPDU *search, const any *id, const std::string &text,
                       const char *code, const char *diagnostic, char *out) {
  char *bytes = static_cast<char *>(fs_malloc(text.size()));
  text.copy(bytes, text.size());
  QUORDocumentText *record =
      makeQUORDocumentText(duplicateAny(id), -1, makeAny(static_cast<uint32_t>(text.size()), bytes));
  QUORDocumentText **texts = appendToList<QUORDocumentText>(nullptr, record);
  diagnosticRecord **diagnostics =
      code == nullptr ? nullptr : appendToList<diagnosticRecord>(nullptr, makeDiag(0, code, diagnostic));
  QUORSearchResponse *records =
      makeQUORSearchResponse(nullptr, nullptr, nullptr, nullptr, texts, nullptr, nullptr, diagnostics);
  int32_t written = writeResponse(limits, search, code == nullptr ? 1 : 0, records, out);
  freeQUORSearchResponse(records);
  return written;
}

// Answers for the first document object of the query.
int32_t answerFor(const ServerContext &context, const SessionLimits &limits, const SearchAPDU *search,
                  const DocObj *wanted, char *out, RequestReport &report) {
  std::optional<DocumentRange> range = rangeNamedBy(wanted->DocumentID);
  if (range) report.subject = range->name;
  if (wanted->ChunkCode != kChunkBytes) {
    report.diagnostic = "03";
    return answerWithText(limits, search, wanted->DocumentID, "", "03", "only byte ranges are served", out);
  }
  if (!range) {
    report.diagnostic = "02";
    return answerWithText(limits, search, wanted->DocumentID, "", "02", "no such document", out);
  }
  int64_t budget = std::max<int64_t>(limits.responseLimit - kResponseOverhead - wanted->DocumentID->size, 0);
  int64_t start = range->start + std::max(wanted->ChunkStart.Pos, 0);
  int64_t end = std::min<int64_t>(range->start + wanted->ChunkEnd.Pos, range->end);
  end = std::min(end, start + budget);
  Retrieved text = context.engine.read(range->name, start, end);
  if (!text.bytes) {
    report.diagnostic = text.code;
    return answerWithText(limits, search, wanted->DocumentID, "", text.code, text.diagnostic.c_str(), out);
  }
  report.counted = "bytes";
  report.count = static_cast<int64_t>(text.bytes->size());
  return answerWithText(limits, search, wanted->DocumentID, *text.bytes, nullptr, nullptr, out);
}

}  // namespace

int32_t answerRetrieval(const ServerContext &context, const SessionLimits &limits, const SearchAPDU *search, char *out,
                        RequestReport &report) {
  DocObj **docs = readQUORTextQuery(static_cast<const any *>(search->Query));
  bool named = docs != nullptr && docs[0] != nullptr;
  if (!named) report.diagnostic = "03";
  int32_t written = named ? answerFor(context, limits, search, docs[0], out, report)
                          : answerWithDiagnostic(limits, search, "03", "the query names no document", out);
  freeList(docs, freeDocObj);
  return written;
}
