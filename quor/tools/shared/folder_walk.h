// The files under a root folder that may be indexed or served, as quor-index
// and the scanning server both list them. The walk starts from a descriptor
// of the root and opens one folder at a time beneath it, following no
// symbolic link, so nothing outside the root is ever reached. A folder
// holding a Xapian database (an index kept under the root) is left out.
// Every entry passed over is reported with its reason.
#ifndef QUOR_TOOLS_SHARED_FOLDER_WALK_H
#define QUOR_TOOLS_SHARED_FOLDER_WALK_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct FoundFile {
  std::string name;  // relative to the root, '/'-separated
  int64_t size;
  int64_t modified;  // nanoseconds since the epoch
};

// Why an entry was passed over.
enum class SkipKind {
  kByRule,   // hidden, a symbolic link, or neither a regular file nor a folder
  kLeftOut,  // excluded by a pattern, or a Xapian database
  kRefused,  // cannot be listed or read, or its name cannot be served
};

struct WalkRules {
  // fnmatch patterns: one without '/' is matched against each entry's own
  // name, one with '/' against its whole name under the root; one ending
  // in '/' matches folders only. A folder that matches is not entered.
  std::vector<std::string> excluded;
};

using SkipReport = std::function<void(const std::string &name, const std::string &reason, SkipKind kind)>;

// The regular files under the folder rootFd (which stays the caller's),
// sorted by name; skipped(name, reason, kind) for each entry passed over.
// Names holding a line break, and names too long for a document
// identifier, are refused: the index keeps a name on one line, and a
// client could list but never retrieve what its identifier cannot carry.
std::vector<FoundFile> listFiles(int rootFd, const WalkRules &rules, const SkipReport &skipped);

#endif
