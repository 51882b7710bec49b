// Bringing a Xapian database in line with a folder listing: files not yet
// indexed are added, files whose size or modification time changed are
// indexed again, and documents whose file is gone (or no longer text) are
// removed. Unchanged files are not read, unless the database was stemmed
// in another language than the one asked for: then every file is.
#ifndef QUOR_TOOLS_INDEX_INDEX_UPDATE_H
#define QUOR_TOOLS_INDEX_INDEX_UPDATE_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "quor/tools/shared/folder_walk.h"
#include "quor/tools/shared/text_encoding.h"

struct IndexSummary {
  size_t added = 0;
  size_t reindexed = 0;
  size_t removed = 0;
  size_t unchanged = 0;
  size_t skipped = 0;
  size_t windows1252 = 0;  // of the files added or reindexed
  size_t documents = 0;    // in the database afterwards
  std::string language;    // the database's stemming language afterwards
};

enum class Change { kAdded, kReindexed, kRemoved };

struct IndexReports {
  std::function<void(const std::string &name, const std::string &reason)> skipped;
  std::function<void(const std::string &name, Change change, TextEncoding read)> changed;
  std::function<void(size_t done, size_t total, const IndexSummary &so_far)> progress;
};

struct IndexTarget {
  std::string root;      // canonical
  std::string path;      // of the database
  std::string language;  // empty: the database's own, English for a new one
};

// Updates (or creates) the database of target from files; false with the
// reason in error when the database cannot be opened or written.
bool updateIndex(const std::vector<FoundFile> &files, const IndexTarget &target, const IndexReports &reports,
                 IndexSummary &summary, std::string &error);

// Files between two progress reports.
constexpr size_t kProgressEvery = 5000;

#endif
