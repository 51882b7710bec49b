// The engine over a Xapian database built by quor-index (a folder of its
// own, or a stub file naming shards, local or served by xapian-tcpsrv).
// Seed words are ORed with stemming; example documents form the relevance
// set, and the terms Xapian proposes for it are added to the query.
// Retrieval reads the indexed file, refusing one changed since indexing.
#ifndef QUOR_TOOLS_SERVER_XAPIAN_ENGINE_H
#define QUOR_TOOLS_SERVER_XAPIAN_ENGINE_H

#include <xapian.h>

#include <memory>
#include <mutex>
#include <vector>

#include "quor/tools/shared/index_record.h"
#include "quor/tools/server/search_engine.h"

class XapianEngine : public SearchEngine {
 public:
  // The engine over the database at path, or null with the reason in error.
  static std::unique_ptr<XapianEngine> open(const std::string &path, std::string &error);

  Ranking search(const SearchQuery &query, std::string &diagnostic) override;
  Retrieved read(const std::string &name, int64_t start, int64_t end) override;
  int64_t documentCount() override;

 private:
  explicit XapianEngine(std::string path) : path_(std::move(path)) {}

  // A database handle for one request (Xapian handles are not shared between
  // threads), brought up to the latest committed index.
  std::unique_ptr<Xapian::Database> take();
  void giveBack(std::unique_ptr<Xapian::Database> database);

  std::string path_;
  std::mutex idleLock_;
  std::vector<std::unique_ptr<Xapian::Database>> idle_;
};

// The protocol score of a Xapian weight: hundredths of a weight point, so
// that one collection's scores are comparable across queries and servers of
// like collections, from 1 (a match however weak) to 32767.
int32_t protocolScore(double weight);

// Expansion terms taken from the relevance set of a request.
constexpr Xapian::termcount kExpansionTerms = 20;

#endif
