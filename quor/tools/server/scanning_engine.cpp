// Scoring by word counts over the whole folder.
#include "quor/tools/server/scanning_engine.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "quor/tools/server/words.h"

namespace {

constexpr size_t kHeadlineBytes = 200;
// Words shorter than this taken from example documents are too common to rank by.
constexpr size_t kShortestExampleWord = 4;

std::unordered_set<std::string> wantedWords(const Collection &collection, const SearchQuery &query) {
  std::unordered_set<std::string> wanted;
  for (std::string &word : wordsOf(query.seedWords)) wanted.insert(std::move(word));
  for (const Example &example : query.examples) {
    std::optional<std::string> text = collection.read(example.range.name, example.range.start, example.range.end);
    if (!text) continue;
    for (std::string &word : wordsOf(excerptOf(*text, example)))
      if (word.size() >= kShortestExampleWord) wanted.insert(std::move(word));
  }
  return wanted;
}

}  // namespace

Ranking ScanningEngine::search(const SearchQuery &query, std::string &) {
  Ranking ranking{{}, 0};
  std::unordered_set<std::string> wanted = wantedWords(collection_, query);
  if (wanted.empty()) return ranking;
  for (const Document &document : collection_.documents()) {
    std::optional<std::string> text = collection_.readAll(document.name);
    if (!text) continue;
    long score = countOccurrences(*text, wanted);
    if (score > 0)
      ranking.hits.push_back({document, static_cast<int32_t>(std::min<long>(score, INT16_MAX)),
                              firstLine(*text, kHeadlineBytes)});
  }
  std::sort(ranking.hits.begin(), ranking.hits.end(), [](const Hit &a, const Hit &b) {
    return a.score != b.score ? a.score > b.score : a.document.name < b.document.name;
  });
  ranking.matches = static_cast<int64_t>(ranking.hits.size());
  if (ranking.hits.size() > query.wanted) ranking.hits.resize(query.wanted);
  return ranking;
}

Retrieved ScanningEngine::read(const std::string &name, int64_t start, int64_t end) {
  Retrieved retrieved;
  retrieved.bytes = collection_.read(name, start, end);
  if (!retrieved.bytes) {
    retrieved.code = "02";
    retrieved.diagnostic = "no such document";
  }
  return retrieved;
}
