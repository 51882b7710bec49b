// Searching and reading through the Xapian database.
#include "quor/tools/server/xapian_engine.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "quor/profile/docobj.h"
#include "quor/tools/shared/text_terms.h"

namespace {

// The document of the file named name, with its identifier in the database.
struct Indexed {
  Xapian::docid id;
  IndexRecord record;
};

std::optional<Indexed> lookUp(Xapian::Database &database, const std::string &name) {
  std::string term = uniqueTermOf(name);
  Xapian::PostingIterator posting = database.postlist_begin(term);
  if (posting == database.postlist_end(term)) return std::nullopt;
  std::optional<IndexRecord> record = decodeRecord(database.get_document(*posting).get_data());
  if (!record || record->name != name) return std::nullopt;
  return Indexed{*posting, *record};
}

Xapian::Query seedQuery(const std::string &words, const Xapian::Stem &stemmer) {
  Xapian::QueryParser parser = queryParser(stemmer);
  parser.set_default_op(Xapian::Query::OP_OR);
  try {
    // Quoted phrases use the positions; no other syntax, so that words like
    // "and" or "not" in a user's keywords are searched as words.
    return parser.parse_query(words, Xapian::QueryParser::FLAG_PHRASE);
  } catch (const Xapian::QueryParserError &) {
    return parser.parse_query(words, 0);
  }
}

// The word terms of text, as the indexer makes them.
void addTermsOf(const std::string &text, const Xapian::Stem &stemmer, std::set<std::string> &terms) {
  Xapian::TermGenerator generator = termGenerator(stemmer);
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
  ExcerptTerms(const Xapian::Database &database, const std::set<std::string> &allowed)
      : database_(database), allowed_(allowed), common_(database.get_doccount() / 2) {}
  bool operator()(const std::string &term) const override {
    return allowed_.count(term) != 0 && (common_ < 2 || database_.get_termfreq(term) <= common_);
  }

 private:
  const Xapian::Database &database_;
  const std::set<std::string> &allowed_;
  Xapian::doccount common_;
};

// The relevance set of the examples and the terms their named parts hold.
void gatherExamples(Xapian::Database &database, const SearchQuery &query, const Xapian::Stem &stemmer,
                    Xapian::RSet &relevant, std::set<std::string> &allowed) {
  int64_t budget = query.exampleBytesInAll;  // for ranges read from the files
  for (const Example &example : query.examples) {
    std::optional<Indexed> indexed = lookUp(database, example.range.name);
    if (!indexed) continue;
    relevant.add_document(indexed->id);
    if (example.chunkCode == kChunkWholeDocument) {
      for (Xapian::TermIterator term = database.termlist_begin(indexed->id); term != database.termlist_end(indexed->id);
           ++term)
        if (isWordTerm(*term, stemmer)) allowed.insert(*term);
      continue;
    }
    if (budget <= 0) continue;
    std::optional<FileSlice> slice = readInsideRoot(indexed->record.root, example.range.name, example.range.start,
                                                    example.range.end, std::min(budget, query.exampleBytes));
    if (!slice) continue;
    budget -= static_cast<int64_t>(slice->bytes.size());
    addTermsOf(utf8Of(excerptOf(slice->bytes, example), indexed->record.encoding), stemmer, allowed);
  }
}

}  // namespace

int32_t protocolScore(double weight) {
  double scaled = std::round(weight * 100);
  return scaled < 1 ? 1 : scaled > 32767 ? 32767 : static_cast<int32_t>(scaled);
}

std::unique_ptr<XapianEngine> XapianEngine::open(const std::string &path, std::string &error) {
  std::unique_ptr<XapianEngine> engine(new XapianEngine(path));
  try {
    engine->giveBack(std::make_unique<Xapian::Database>(path));
  } catch (const Xapian::Error &failure) {
    error = "cannot open the index " + path + ": " + failure.get_description();
    return nullptr;
  }
  return engine;
}

std::unique_ptr<Xapian::Database> XapianEngine::take() {
  std::unique_ptr<Xapian::Database> database;
  {
    std::lock_guard<std::mutex> lock(idleLock_);
    if (!idle_.empty()) {
      database = std::move(idle_.back());
      idle_.pop_back();
    }
  }
  if (database == nullptr) return std::make_unique<Xapian::Database>(path_);
  database->reopen();
  return database;
}

void XapianEngine::giveBack(std::unique_ptr<Xapian::Database> database) {
  std::lock_guard<std::mutex> lock(idleLock_);
  idle_.push_back(std::move(database));
}

Ranking XapianEngine::search(const SearchQuery &query, std::string &diagnostic) {
  Ranking ranking{{}, 0};
  try {
    std::unique_ptr<Xapian::Database> database = take();
    // Stemmed as the index was, whatever language it was last built in.
    std::string language = languageOf(*database);
    std::optional<Xapian::Stem> stemmer = stemmerFor(language);
    if (!stemmer) {
      diagnostic = "the index is stemmed in " + language + ", which this server's Xapian lacks";
      giveBack(std::move(database));
      return ranking;
    }
    Xapian::RSet relevant;
    std::set<std::string> allowed;
    gatherExamples(*database, query, *stemmer, relevant, allowed);
    Xapian::Enquire enquire(*database);
    Xapian::Query wanted = seedQuery(query.seedWords, *stemmer);
    if (!relevant.empty()) {
      ExcerptTerms decider(*database, allowed);
      Xapian::ESet expansion = enquire.get_eset(kExpansionTerms, relevant, &decider);
      wanted = Xapian::Query(Xapian::Query::OP_OR, wanted,
                             Xapian::Query(Xapian::Query::OP_OR, expansion.begin(), expansion.end()));
    }
    if (!wanted.empty() && query.wanted > 0) {
      enquire.set_query(wanted);
      Xapian::MSet matches = enquire.get_mset(0, static_cast<Xapian::doccount>(query.wanted), &relevant);
      ranking.matches = matches.get_matches_estimated();
      for (Xapian::MSetIterator match = matches.begin(); match != matches.end(); ++match) {
        std::optional<IndexRecord> record = decodeRecord(match.get_document().get_data());
        if (record)
          ranking.hits.push_back({{record->name, record->size}, protocolScore(match.get_weight()), record->headline});
      }
    }
    giveBack(std::move(database));
  } catch (const Xapian::Error &failure) {
    diagnostic = "the index cannot be searched: " + failure.get_description();
  }
  return ranking;
}

Retrieved XapianEngine::read(const std::string &name, int64_t start, int64_t end) {
  Retrieved retrieved;
  retrieved.code = "02";
  std::optional<Indexed> indexed;
  try {
    std::unique_ptr<Xapian::Database> database = take();
    indexed = lookUp(*database, name);
    giveBack(std::move(database));
  } catch (const Xapian::Error &failure) {
    retrieved.diagnostic = "the index cannot be read: " + failure.get_description();
    return retrieved;
  }
  if (!indexed) {
    retrieved.diagnostic = "no such document";
    return retrieved;
  }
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

int64_t XapianEngine::documentCount() {
  try {
    std::unique_ptr<Xapian::Database> database = take();
    int64_t count = database->get_doccount();
    giveBack(std::move(database));
    return count;
  } catch (const Xapian::Error &) {
    return 0;
  }
}
