// The engine for small folders: every query reads every file and scores it
// by how often the seed words, and the words of the example documents,
// occur in it.
#ifndef QUOR_TOOLS_SERVER_SCANNING_ENGINE_H
#define QUOR_TOOLS_SERVER_SCANNING_ENGINE_H

#include "quor/tools/shared/collection.h"
#include "quor/tools/server/search_engine.h"

class ScanningEngine : public SearchEngine {
 public:
  explicit ScanningEngine(Collection collection) : collection_(std::move(collection)) {}
  Ranking search(const SearchQuery &query, std::string &diagnostic) override;
  Retrieved read(const std::string &name, int64_t start, int64_t end) override;
  int64_t documentCount() override { return static_cast<int64_t>(collection_.documents().size()); }

 private:
  const Collection collection_;
};

#endif
