// Opening the served database.
#include "quor/tools/server/served_database.h"

#include "quor/tools/server/scanning_engine.h"
#include "quor/tools/server/xapian_engine.h"
#include "quor/tools/shared/collection.h"

// Opens an engine over the index if one is named, else over the folder, and hands it out by shared
// pointer, so a replaced engine lives until its last holder lets go.
bool ServedDatabase::open(std::string &error) {
  std::shared_ptr<SearchEngine> opened;
  if (!index_.empty()) {
    opened = XapianEngine::open(index_, error);
  } else if (std::optional<Collection> collection = Collection::open(root_, error, warn_)) {
    opened = std::make_shared<ScanningEngine>(std::move(*collection));
  }
  if (opened == nullptr) return false;
  // Locked only for the swap, so current() does not wait while an engine is being opened.
  std::lock_guard<std::mutex> hold(lock_);
  engine_ = std::move(opened);
  return true;
}

std::shared_ptr<SearchEngine> ServedDatabase::current() {
  std::lock_guard<std::mutex> hold(lock_);
  return engine_;
}

std::string ServedDatabase::where() const { return index_.empty() ? "under " + root_ : "in the index " + index_; }
