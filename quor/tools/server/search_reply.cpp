// Keyword search: the seed words and the example documents of the request
// handed to the engine, its hits answered as document headers, best first.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "quor/apdu/apdu_search.h"
#include "quor/codec/lists.h"
#include "quor/profile/docobj.h"
#include "quor/profile/quor_search.h"
#include "quor/profile/search_response.h"
#include "quor/tools/server/document_ids.h"
#include "quor/tools/server/replies.h"
#include "quor/tools/server/request_caps.h"
#include "quor/tools/server/search_engine.h"
#include "quor/util/memory.h"

namespace {

// Turns a decoded keyword query into one encoded response. answerKeywordSearch has queryOf build a
// SearchQuery within the caps, passes it to the context's engine, makes a header of each hit with
// headerOf and encodes them with writeResponse. When that writes nothing, writeBestThatFit
// shortens the header list and encodes again. The records are freed last, after the report has
// counted the headers left in them.
constexpr int32_t kDefaultHeaders = 100;

SearchQuery queryOf(const QUORSearch *request, const RequestCaps &caps) {
  SearchQuery query;
  if (request->SeedWords != nullptr) query.seedWords = request->SeedWords;
  doList(request->Docs, [&](DocObj *example) {
    std::optional<DocumentRange> range = rangeNamedBy(example->DocumentID);
    // An identifier that names no range drops this example alone; the rest of the list is still
    // used.
    if (!range) return;
    // Paragraph ranges are not served; such an example counts whole.
    bool ranged = example->ChunkCode == kChunkBytes || example->ChunkCode == kChunkLines;
    query.examples.push_back({*range, ranged ? example->ChunkCode : kChunkWholeDocument,
                              ranged ? example->ChunkStart.Pos : 0, ranged ? example->ChunkEnd.Pos : 0});
  });
  query.examples = distinctExamples(query.examples, caps.mostExamples);
  // A negative count takes the default, while 0 stays 0 and wants no hits. Without this test the
  // cast below would turn -1 into a huge number; with mostHits at 50, -1 gives min(100, 50) = 50.
  int32_t asked = request->MaxDocumentsRetrieved < 0 ? kDefaultHeaders : request->MaxDocumentsRetrieved;
  query.wanted = std::min(static_cast<size_t>(asked), caps.mostHits);
  query.exampleBytes = caps.mostExampleBytes;
  query.exampleBytesInAll = caps.mostExampleBytesInAll;
  return query;
}

QUORDocumentHeader *headerOf(const ServerContext &context, const Hit &hit) {
  char **types = appendToList<char>(nullptr, s_strdup("TEXT"));
  // The header's length has 32 bits, so a document of 3 GB is given as 2147483647 bytes and not as
  // a negative number.
  int32_t length = static_cast<int32_t>(std::min<int64_t>(hit.document.size, INT32_MAX));
  return makeQUORDocumentHeader(identifierOf(hit.document, context.host, context.database), -1, hit.score, -1, length,
                                -1, types, nullptr, nullptr, s_strdup(hit.headline.c_str()), nullptr);
}

// Too many headers for the client's limit: the most of the best that fit,
// found by halving (each try encodes the whole response), written to out.
int32_t writeBestThatFit(const SessionLimits &limits, const SearchAPDU *search, int32_t resultCount,
                         QUORSearchResponse *records, char *out) {
  QUORDocumentHeader **headers = records->DocHeaders;
  if (headers == nullptr) return 0;  // not even an answer without titles fits
  size_t fits = 0;
  size_t fails = listLength(headers);
  // fails headers are known to be too many, at first the whole list, and fits is the largest
  // number that was written, or 0 while none was. With 10 headers of which 6 fit, middle is 5, 7,
  // then 6, and the loop ends at fits 6 and fails 7.
  while (fails - fits > 1) {
    size_t middle = fits + (fails - fits) / 2;
    QUORDocumentHeader *cut = headers[middle];
    // A null entry ends the list, so this cuts it to middle headers without copying. The entry is
    // put back after the try because a later middle may be larger and the header still has to be
    // freed.
    headers[middle] = nullptr;
    bool wrote = writeResponse(limits, search, resultCount, records, out) != 0;
    headers[middle] = cut;
    (wrote ? fits : fails) = middle;
  }
  for (size_t i = fits; headers[i] != nullptr; i++) {
    freeQUORDocumentHeader(headers[i]);
    headers[i] = nullptr;
  }
  // Encoded once more because the last try may have been one that failed. resultCount still tells
  // all matches, not just the headers kept.
  return writeResponse(limits, search, resultCount, records, out);
}

}  // namespace

int32_t answerKeywordSearch(const ServerContext &context, const SessionLimits &limits, const SearchAPDU *search,
                            char *out, RequestReport &report) {
  const auto *query = static_cast<const QUORSearch *>(search->Query);
  if (query->SeedWords != nullptr) report.subject = query->SeedWords;
  std::string diagnostic;
  Ranking ranking = context.engine.search(queryOf(query, context.caps), diagnostic);
  if (!diagnostic.empty()) {
    report.diagnostic = "04";
    return answerWithDiagnostic(limits, search, "04", diagnostic.c_str(), out);
  }
  QUORDocumentHeader **headers = nullptr;
  for (const Hit &hit : ranking.hits) headers = appendToList(headers, headerOf(context, hit));
  QUORSearchResponse *records =
      makeQUORSearchResponse(nullptr, headers, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // matches may exceed the hits returned: 250 matches with 100 wanted give a count of 250 and at
  // most 100 headers.
  int32_t resultCount = static_cast<int32_t>(std::min<int64_t>(ranking.matches, INT32_MAX));
  int32_t written = writeResponse(limits, search, resultCount, records, out);
  if (written == 0) written = writeBestThatFit(limits, search, resultCount, records, out);
  report.counted = "hits";
  report.count = static_cast<int64_t>(listLength(records->DocHeaders));
  freeQUORSearchResponse(records);
  return written;
}
