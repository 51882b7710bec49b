// The engine over a Xapian database built by quor-index (a folder of its
// own, or a stub file naming shards, local or served by xapian-tcpsrv).
// Seed words are ORed with stemming; example documents form the relevance
// set, and the terms Xapian proposes for it are added to the query.
// Retrieval reads the indexed file, refusing one changed since indexing.
#ifndef QUOR_TOOLS_SERVER_XAPIAN_ENGINE_H
#define QUOR_TOOLS_SERVER_XAPIAN_ENGINE_H

#include <xapian.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "quor/tools/shared/index_record.h"
#include "quor/tools/server/search_engine.h"

// The document of an indexed file, with its identifier in the database.
struct IndexedDocument {
  Xapian::docid id;
  IndexRecord record;
};

class XapianEngine : public SearchEngine {
 public:
  // The engine over the database at path, or null with the reason in error.
  static std::unique_ptr<XapianEngine> open(const std::string &path, std::string &error);

  Ranking search(const SearchQuery &query, std::string &diagnostic) override;
  Retrieved read(const std::string &name, int64_t start, int64_t end) override;
  int64_t documentCount() override;

 private:
  // What tells one committed revision of a database folder from the next:
  // quor-index's commit replaces the folder's version file. A version file
  // replaced twice within the file system's clock tick could look the same,
  // so nothing is trusted for longer than a second either. Nothing for a
  // stub file or a remote database, which are reopened every time.
  struct Revision {
    uint64_t inode;
    int64_t size;
    int64_t changed;  // nanoseconds
    int64_t second;   // of the steady clock, when it was read
    bool operator==(const Revision &) const = default;
  };
  // A database handle, with the revision it was last brought up to.
  struct Handle {
    std::unique_ptr<Xapian::Database> database;
    std::optional<Revision> revision;
  };

  explicit XapianEngine(std::string path) : path_(std::move(path)) {}

  std::optional<Revision> revisionNow() const;
  // A database handle for one request (Xapian handles are not shared between
  // threads), brought up to the latest committed index: reopened only when
  // a commit came since it last was.
  Handle take();
  void giveBack(Handle handle);
  // The document named name, remembered across the chunks of a retrieval
  // while the revision stays the same.
  std::optional<IndexedDocument> find(const std::string &name);

  std::string path_;
  std::mutex idleLock_;
  std::vector<Handle> idle_;
  std::mutex foundLock_;
  std::optional<Revision> foundIn_;
  std::map<std::string, IndexedDocument> found_;
};

// The protocol score of a Xapian weight: hundredths of a weight point, so
// that one collection's scores are comparable across queries and servers of
// like collections, from 1 (a match however weak) to 32767.
int32_t protocolScore(double weight);

// Expansion terms taken from the relevance set of a request.
constexpr Xapian::termcount kExpansionTerms = 20;

#endif
