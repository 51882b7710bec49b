// Bringing a Xapian database in line with a folder listing: files not yet
// indexed are added, files whose size or modification time changed are
// indexed again, and documents whose file is gone (or no longer text) are
// removed. Unchanged files are not read.
#ifndef QUOR_TOOLS_INDEX_INDEX_UPDATE_H
#define QUOR_TOOLS_INDEX_INDEX_UPDATE_H

#include <cstddef>
#include <functional>
#include <string>

#include "quor/tools/shared/folder_walk.h"

struct IndexSummary {
  size_t added = 0;
  size_t reindexed = 0;
  size_t removed = 0;
  size_t unchanged = 0;
  size_t skipped = 0;
  size_t documents = 0;  // in the database afterwards
};

struct IndexReports {
  std::function<void(const std::string &name, const std::string &reason)> skipped;
  std::function<void(size_t done, size_t total, const IndexSummary &so_far)> progress;
};

// Updates (or creates) the database at path from listing; false with the
// reason in error when the database cannot be opened or written.
bool updateIndex(const FolderListing &listing, const std::string &path, const IndexReports &reports,
                 IndexSummary &summary, std::string &error);

// Files between two progress reports.
constexpr size_t kProgressEvery = 5000;

#endif
