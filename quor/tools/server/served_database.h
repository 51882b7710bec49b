// The database the server answers from, opened again on request (SIGHUP)
// while requests are being answered: each request keeps the engine it
// started with, and a reopen that fails keeps the one in use.
#ifndef QUOR_TOOLS_SERVER_SERVED_DATABASE_H
#define QUOR_TOOLS_SERVER_SERVED_DATABASE_H

#include <memory>
#include <mutex>
#include <string>

#include "quor/tools/server/search_engine.h"
#include "quor/tools/shared/collection.h"

class ServedDatabase {
 public:
  // The index when one is named; otherwise the folder, scanned at every
  // query, whose refused entries each opening tells warn about.
  ServedDatabase(std::string index, std::string root, Collection::SkipWarning warn)
      : index_(std::move(index)), root_(std::move(root)), warn_(std::move(warn)) {}

  // Opens it (again); false with the reason in error.
  bool open(std::string &error);
  std::shared_ptr<SearchEngine> current();

  // "under ROOT" or "in the index INDEX", for the log.
  std::string where() const;

 private:
  std::string index_;
  std::string root_;
  Collection::SkipWarning warn_;
  std::mutex lock_;
  std::shared_ptr<SearchEngine> engine_;
};

#endif
