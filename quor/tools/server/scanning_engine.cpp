// Scoring by word counts over the whole folder. Each file is read in blocks
// and only the best hits wanted are kept, so one search holds a bounded
// amount of memory whatever the files' sizes and however many match.
#include "quor/tools/server/scanning_engine.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unordered_set>

#include "quor/tools/server/words.h"
#include "quor/tools/shared/headline.h"

namespace {

// The first block holds all of the text a headline is looked for in.
constexpr size_t kBlockBytes = kHeadlineSearchBytes;
// Words shorter than this taken from example documents are too common to rank by.
constexpr size_t kShortestExampleWord = 4;

void addWord(std::unordered_set<std::string> &wanted, std::string word) {
  if (word.size() <= WordCounter::kLongestWord) wanted.insert(std::move(word));
}

std::unordered_set<std::string> wantedWords(const Collection &collection, const SearchQuery &query) {
  std::unordered_set<std::string> wanted;
  for (std::string &word : wordsOf(query.seedWords)) addWord(wanted, std::move(word));
  int64_t budget = query.exampleBytesInAll;
  for (const Example &example : query.examples) {
    if (budget <= 0) break;
    std::optional<std::string> text = collection.read(example.range.name, example.range.start, example.range.end,
                                                      std::min(budget, query.exampleBytes));
    if (!text) continue;
    budget -= static_cast<int64_t>(text->size());
    for (std::string &word : wordsOf(excerptOf(*text, example)))
      if (word.size() >= kShortestExampleWord) addWord(wanted, std::move(word));
  }
  return wanted;
}

// The score of the open file fd and its headline; false when it cannot be read.
bool scoreFile(int fd, const std::unordered_set<std::string> &wanted, long &score, std::string &headline) {
  WordCounter counter(wanted);
  std::string block(kBlockBytes, '\0');
  bool first = true;
  for (;;) {
    ssize_t got = read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    std::string_view piece(block.data(), static_cast<size_t>(got));
    if (first) headline = headlineOf(piece);
    first = false;
    counter.add(piece);
  }
  score = counter.finish();
  return true;
}

bool better(const Hit &a, const Hit &b) {
  return a.score != b.score ? a.score > b.score : a.document.name < b.document.name;
}

// Keeps hit among the best wanted: hits is a heap whose front is the worst kept.
void keepAmongBest(std::vector<Hit> &hits, Hit hit, size_t wanted) {
  if (wanted == 0) return;
  if (hits.size() == wanted) {
    if (!better(hit, hits.front())) return;
    std::pop_heap(hits.begin(), hits.end(), better);
    hits.pop_back();
  }
  hits.push_back(std::move(hit));
  std::push_heap(hits.begin(), hits.end(), better);
}

}  // namespace

Ranking ScanningEngine::search(const SearchQuery &query, std::string &) {
  Ranking ranking{{}, 0};
  std::unordered_set<std::string> wanted = wantedWords(collection_, query);
  if (wanted.empty()) return ranking;
  for (const Document &document : collection_.documents()) {
    int fd = collection_.openDocument(document.name);
    if (fd < 0) continue;
    long score = 0;
    std::string headline;
    bool read = scoreFile(fd, wanted, score, headline);
    close(fd);
    if (!read || score <= 0) continue;
    ranking.matches++;
    keepAmongBest(ranking.hits, {document, static_cast<int32_t>(std::min<long>(score, INT16_MAX)), headline},
                  query.wanted);
  }
  std::sort_heap(ranking.hits.begin(), ranking.hits.end(), better);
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
