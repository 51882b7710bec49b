// Keyword search: documents scored by how often the seed words, and the
// words of the example documents, occur in them; best first.
#include <algorithm>
#include <climits>
#include <string>
#include <unordered_set>
#include <vector>

#include "quor/codec/apdu_search.h"
#include "quor/codec/lists.h"
#include "quor/profile/docobj.h"
#include "quor/profile/quor_search.h"
#include "quor/profile/search_response.h"
#include "quor/tools/server/document_ids.h"
#include "quor/tools/server/replies.h"
#include "quor/tools/server/words.h"
#include "quor/util/memory.h"

namespace {

constexpr int32_t kDefaultHeaders = 100;
constexpr size_t kHeadlineBytes = 200;
// Words shorter than this taken from example documents are too common to rank by.
constexpr size_t kShortestExampleWord = 4;

struct Hit {
  const Document *document;
  long score;
  std::string headline;
};

// The part of an example document that the request names: whole, by lines
// or by bytes; empty when the identifier names no listed document.
std::string exampleText(const Collection &collection, const DocObj *example) {
  std::optional<DocumentRange> range = rangeNamedBy(example->DocumentID);
  if (!range) return {};
  std::optional<std::string> text = collection.read(range->name, range->start, range->end);
  if (!text) return {};
  if (example->ChunkCode == kChunkLines)
    return std::string(linesOf(*text, example->ChunkStart.Pos, example->ChunkEnd.Pos));
  if (example->ChunkCode == kChunkBytes) {
    auto size = static_cast<int64_t>(text->size());
    int64_t start = std::clamp<int64_t>(example->ChunkStart.Pos, 0, size);
    int64_t end = std::clamp<int64_t>(example->ChunkEnd.Pos, start, size);
    return text->substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
  }
  return *text;
}

std::unordered_set<std::string> wantedWords(const Collection &collection, const QUORSearch *query) {
  std::unordered_set<std::string> wanted;
  if (query->SeedWords != nullptr)
    for (std::string &word : wordsOf(query->SeedWords)) wanted.insert(std::move(word));
  doList(query->Docs, [&](DocObj *example) {
    for (std::string &word : wordsOf(exampleText(collection, example)))
      if (word.size() >= kShortestExampleWord) wanted.insert(std::move(word));
  });
  return wanted;
}

std::vector<Hit> rank(const Collection &collection, const std::unordered_set<std::string> &wanted) {
  std::vector<Hit> hits;
  if (wanted.empty()) return hits;
  for (const Document &document : collection.documents()) {
    std::optional<std::string> text = collection.readAll(document.name);
    if (!text) continue;
    long score = countOccurrences(*text, wanted);
    if (score > 0) hits.push_back({&document, std::min<long>(score, INT16_MAX), firstLine(*text, kHeadlineBytes)});
  }
  std::sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) {
    return a.score != b.score ? a.score > b.score : a.document->name < b.document->name;
  });
  return hits;
}

QUORDocumentHeader *headerOf(const ServerContext &context, const Hit &hit) {
  char **types = appendToList<char>(nullptr, s_strdup("TEXT"));
  int32_t length = static_cast<int32_t>(std::min<int64_t>(hit.document->size, INT32_MAX));
  return makeQUORDocumentHeader(identifierOf(*hit.document, context.host, context.database), -1,
                                static_cast<int32_t>(hit.score), -1, length, -1, types, nullptr, nullptr,
                                s_strdup(hit.headline.c_str()), nullptr);
}

}  // namespace

int32_t answerKeywordSearch(const ServerContext &context, const SessionLimits &limits, const SearchAPDU *search,
                            char *out) {
  const auto *query = static_cast<const QUORSearch *>(search->Query);
  std::vector<Hit> hits = rank(context.collection, wantedWords(context.collection, query));
  size_t wanted = query->MaxDocumentsRetrieved < 0 ? kDefaultHeaders : query->MaxDocumentsRetrieved;
  QUORDocumentHeader **headers = nullptr;
  for (size_t i = 0; i < std::min(wanted, hits.size()); i++)
    headers = appendToList(headers, headerOf(context, hits[i]));
  QUORSearchResponse *records = makeQUORSearchResponse(nullptr, headers, nullptr, nullptr, nullptr, nullptr,
                                                       nullptr, nullptr);
  int32_t resultCount = static_cast<int32_t>(hits.size());
  int32_t written = writeResponse(limits, search, resultCount, records, out);
  // Too many headers for the client's limit: send fewer, the best ones.
  for (size_t kept = listLength(headers); written == 0 && kept > 0; kept--) {
    freeQUORDocumentHeader(headers[kept - 1]);
    headers[kept - 1] = nullptr;
    written = writeResponse(limits, search, resultCount, records, out);
  }
  freeQUORSearchResponse(records);
  return written;
}
