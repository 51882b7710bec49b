// Searching and reading through the Xapian database.
#include "quor/tools/server/xapian_engine.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include "quor/profile/docobj.h"
#include "quor/tools/shared/text_terms.h"

namespace {

// The documents a retrieval is reading, remembered between its chunks; more
// start the memory afresh.
constexpr size_t kRememberedDocuments = 64;

// The name is found through its unique term, of which only the first posting is looked at. The
// record must decode and carry exactly the name asked for, so a term shared with another name
// yields nothing and not the wrong file.
std::optional<IndexedDocument> lookUp(Xapian::Database &database, const std::string &name) {
  std::string term = uniqueTermOf(name);
  Xapian::PostingIterator posting = database.postlist_begin(term);
  if (posting == database.postlist_end(term)) return std::nullopt;
  std::optional<IndexRecord> record = decodeRecord(database.get_document(*posting).get_data());
  if (!record || record->name != name) return std::nullopt;
  return IndexedDocument{*posting, *record};
}

// The version file a folder database's commit replaces, by backend.
const char *const kVersionFiles[] = {"iamglass", "iamhoney", "iamchert"};

// One matching word is enough for a document, since the words are ORed; further matches only raise
// its weight.
Xapian::Query seedQuery(const std::string &words, const Xapian::Stem &stemmer) {
  Xapian::QueryParser parser = queryParser(stemmer);
  parser.set_default_op(Xapian::Query::OP_OR);
  try {
    // Quoted phrases use the positions; no other syntax, so that words like
    // "and" or "not" in a user's keywords are searched as words.
    return parser.parse_query(words, Xapian::QueryParser::FLAG_PHRASE);
  } catch (const Xapian::QueryParserError &) {
    // Text the phrase reading rejects is parsed again with no syntax at all. An exception thrown
    // here is not caught by this try and reaches the handler in search.
    return parser.parse_query(words, 0);
  }
}

// The word terms of text, as the indexer makes them.
void addTermsOf(const std::string &text, const Xapian::Stem &stemmer, std::set<std::string> &terms) {
  Xapian::TermGenerator generator = termGenerator(stemmer);
  // Never added to the database: it only collects the generated terms, so that they can be listed
  // and filtered.
  Xapian::Document scratch;
  generator.set_document(scratch);
  generator.index_text_without_positions(text);
  for (Xapian::TermIterator term = scratch.termlist_begin(); term != scratch.termlist_end(); ++term)
    if (isWordTerm(*term, stemmer)) terms.insert(*term);
}

// Expansion draws only on the word terms of the parts the examples name,
// and not on words most documents hold: a few lines' "the" and "and" would
// otherwise fill the query.
class ExcerptTerms : public Xapian::ExpandDecider {
 public:
  // The limit is half the documents: with 1000 of them, a term found in more than 500 is turned
  // down. With three or fewer the half comes to 0 or 1 and the limit is off, as nearly every term
  // would exceed it.
  ExcerptTerms(const Xapian::Database &database, const std::set<std::string> &allowed)
      : database_(database), allowed_(allowed), common_(database.get_doccount() / 2) {}
  // The set is asked first, which spares a frequency lookup in the database for terms the examples
  // do not hold.
  bool operator()(const std::string &term) const override {
    return allowed_.count(term) != 0 && (common_ < 2 || database_.get_termfreq(term) <= common_);
  }

 private:
  // Both are references, so the database and the set must outlive the decider; in search they are
  // declared before it.
  const Xapian::Database &database_;
  const std::set<std::string> &allowed_;
  Xapian::doccount common_;
};

// The relevance set of the examples and the terms their named parts hold.
void gatherExamples(Xapian::Database &database, const SearchQuery &query, const Xapian::Stem &stemmer,
                    Xapian::RSet &relevant, std::set<std::string> &allowed) {
  int64_t budget = query.exampleBytesInAll;  // for ranges read from the files
  for (const Example &example : query.examples) {
    std::optional<IndexedDocument> indexed = lookUp(database, example.range.name);
    if (!indexed) continue;
    // The document joins the relevance set even if its range cannot be read below; it then merely
    // adds no allowed terms.
    relevant.add_document(indexed->id);
    // A whole document's terms come from the index itself, so no file is read and the budget is
    // untouched.
    if (example.chunkCode == kChunkWholeDocument) {
      for (Xapian::TermIterator term = database.termlist_begin(indexed->id); term != database.termlist_end(indexed->id);
           ++term)
        if (isWordTerm(*term, stemmer)) allowed.insert(*term);
      continue;
    }
    // The loop goes on when the budget is spent, because later examples still count as relevant
    // and whole documents cost nothing. With 100 bytes in all and 60 for each example, long ranges
    // get 60, then 40, then none.
    if (budget <= 0) continue;
    std::optional<FileSlice> slice = readInsideRoot(indexed->record.root, example.range.name, example.range.start,
                                                    example.range.end, std::min(budget, query.exampleBytes));
    if (!slice) continue;
    budget -= static_cast<int64_t>(slice->bytes.size());
    addTermsOf(utf8Of(excerptOf(slice->bytes, example), indexed->record.encoding), stemmer, allowed);
  }
}

}  // namespace

// A weight of 1.234 gives 123, 0.001 rounds to 0 and is raised to 1, and 400 would be 40000 and is
// cut to 32767. The limits are applied before the cast, so a huge weight cannot overflow the
// integer.
int32_t protocolScore(double weight) {
  double scaled = std::round(weight * 100);
  return scaled < 1 ? 1 : scaled > 32767 ? 32767 : static_cast<int32_t>(scaled);
}

// Opening a first handle here makes an unusable index fail at once; the handle then waits in the
// idle list for the first request.
std::unique_ptr<XapianEngine> XapianEngine::open(const std::string &path, std::string &error) {
  std::unique_ptr<XapianEngine> engine(new XapianEngine(path));
  try {
    // Read before the database is opened: a commit in between leaves an older revision on the
    // handle, so the next take reopens it. The other order could hide that commit.
    std::optional<Revision> revision = engine->revisionNow();
    engine->giveBack({std::make_unique<Xapian::Database>(path), revision});
  } catch (const Xapian::Error &failure) {
    error = "cannot open the index " + path + ": " + failure.get_description();
    return nullptr;
  }
  return engine;
}

std::optional<XapianEngine::Revision> XapianEngine::revisionNow() const {
  int64_t second =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  // The first version file present decides. Readings in steady-clock seconds 7 and 8 differ even
  // for an untouched file, which is what limits a revision's life.
  for (const char *version : kVersionFiles) {
    struct stat info;
    if (stat((path_ + "/" + version).c_str(), &info) == 0)
      return Revision{static_cast<uint64_t>(info.st_ino), static_cast<int64_t>(info.st_size),
                      static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec, second};
  }
  return std::nullopt;
}

XapianEngine::Handle XapianEngine::take() {
  // Read before any reopen: a commit landing in between is seen next time.
  std::optional<Revision> revision = revisionNow();
  Handle handle;
  {
    // The lock covers only the move out of the list, so a slow open or reopen does not hold up
    // other threads.
    std::lock_guard<std::mutex> lock(idleLock_);
    if (!idle_.empty()) {
      handle = std::move(idle_.back());
      idle_.pop_back();
    }
  }
  // No idle handle was left, so one more is opened; the list thus grows with the number of
  // requests served at once. A fresh handle needs no reopen.
  if (handle.database == nullptr) return {std::make_unique<Xapian::Database>(path_), revision};
  if (!revision || handle.revision != revision) handle.database->reopen();
  handle.revision = revision;
  return handle;
}

// A handle lost to an exception is not given back but destroyed with its database, and a later
// take opens another if none is idle.
void XapianEngine::giveBack(Handle handle) {
  std::lock_guard<std::mutex> lock(idleLock_);
  idle_.push_back(std::move(handle));
}

std::optional<IndexedDocument> XapianEngine::find(const std::string &name) {
  std::optional<Revision> revision = revisionNow();
  if (revision) {
    std::lock_guard<std::mutex> lock(foundLock_);
    // Identifiers and records belong to one revision, so the whole memory is dropped when the
    // revision changes.
    if (foundIn_ != revision) {
      found_.clear();
      foundIn_ = revision;
    }
    auto known = found_.find(name);
    if (known != found_.end()) return known->second;
  }
  // The lookup runs without foundLock_, so a slow database does not block threads whose document
  // is already remembered.
  Handle handle = take();
  std::optional<IndexedDocument> indexed = lookUp(*handle.database, name);
  std::optional<Revision> read = handle.revision;
  giveBack(std::move(handle));
  if (indexed && read) {
    std::lock_guard<std::mutex> lock(foundLock_);
    // Another thread may have moved the memory to a different revision meanwhile; the result is
    // kept only if it was read at the revision the memory stands for. Names not found are not
    // remembered.
    if (foundIn_ == read) {
      if (found_.size() >= kRememberedDocuments) found_.clear();
      found_.emplace(name, *indexed);
    }
  }
  return indexed;
}

Ranking XapianEngine::search(const SearchQuery &query, std::string &diagnostic) {
  Ranking ranking{{}, 0};
  try {
    Handle handle = take();
    Xapian::Database *database = handle.database.get();
    // Stemmed as the index was, whatever language it was last built in.
    std::string language = languageOf(*database);
    std::optional<Xapian::Stem> stemmer = stemmerFor(language);
    if (!stemmer) {
      diagnostic = "the index is stemmed in " + language + ", which this server's Xapian lacks";
      giveBack(std::move(handle));
      return ranking;
    }
    Xapian::RSet relevant;
    std::set<std::string> allowed;
    // Fills both sets from the same handle the query runs on, as document identifiers mean nothing
    // in another database.
    gatherExamples(*database, query, *stemmer, relevant, allowed);
    Xapian::Enquire enquire(*database);
    Xapian::Query wanted = seedQuery(query.seedWords, *stemmer);
    if (!relevant.empty()) {
      ExcerptTerms decider(*database, allowed);
      Xapian::ESet expansion = enquire.get_eset(kExpansionTerms, relevant, &decider);
      // ORed with the seed words, so expansion can add matches but not remove any. Without seed
      // words the expansion terms alone make the query.
      wanted = Xapian::Query(Xapian::Query::OP_OR, wanted,
                             Xapian::Query(Xapian::Query::OP_OR, expansion.begin(), expansion.end()));
    }
    // An empty query, or a count of zero or less, returns an empty ranking; such a count must not
    // reach the cast to an unsigned type.
    if (!wanted.empty() && query.wanted > 0) {
      enquire.set_query(wanted);
      Xapian::MSet matches = enquire.get_mset(0, static_cast<Xapian::doccount>(query.wanted), &relevant);
      // Xapian's estimate for the whole index, which may be far above the number of hits returned.
      ranking.matches = matches.get_matches_estimated();
      for (Xapian::MSetIterator match = matches.begin(); match != matches.end(); ++match) {
        std::optional<IndexRecord> record = decodeRecord(match.get_document().get_data());
        // A match whose record does not decode is left out, so there can be fewer hits than asked
        // for.
        if (record)
          ranking.hits.push_back({{record->name, record->size}, protocolScore(match.get_weight()), record->headline});
      }
    }
    giveBack(std::move(handle));
  } catch (const Xapian::Error &failure) {
    diagnostic = "the index cannot be searched: " + failure.get_description();
  }
  return ranking;
}

Retrieved XapianEngine::read(const std::string &name, int64_t start, int64_t end) {
  Retrieved retrieved;
  retrieved.code = "02";
  std::optional<IndexedDocument> indexed;
  try {
    indexed = find(name);
  } catch (const Xapian::Error &failure) {
    retrieved.diagnostic = "the index cannot be read: " + failure.get_description();
    return retrieved;
  }
  if (!indexed) {
    retrieved.diagnostic = "no such document";
    return retrieved;
  }
  // The slice carries the size and time of the whole file, not of the range, so even a request for
  // a few bytes is checked against the indexed state.
  std::optional<FileSlice> slice = readInsideRoot(indexed->record.root, name, start, end);
  if (!slice) {
    retrieved.diagnostic = "the document's file is gone since it was indexed";
  } else if (slice->size != indexed->record.size || slice->modified != indexed->record.modified) {
    // Its length, headline and score describe the indexed text; serving other
    // bytes under them would hand the client a cut or mixed document.
    retrieved.diagnostic = "the document changed since it was indexed; run quor-index again";
  } else {
    retrieved.bytes = std::move(slice->bytes);
  }
  return retrieved;
}

// An index that cannot be read counts as 0, the same as an empty one.
int64_t XapianEngine::documentCount() {
  try {
    Handle handle = take();
    int64_t count = handle.database->get_doccount();
    giveBack(std::move(handle));
    return count;
  } catch (const Xapian::Error &) {
    return 0;
  }
}
