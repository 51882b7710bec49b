// The documents a server offers: the regular files under its root folder,
// named by their paths relative to it, as the folder walk lists them.
// Nothing outside the root is ever opened, whatever name a request carries
// (confined_file.h).
#ifndef QUOR_TOOLS_SHARED_COLLECTION_H
#define QUOR_TOOLS_SHARED_COLLECTION_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "quor/tools/shared/confined_file.h"

struct Document {
  std::string name;  // relative to the root, '/'-separated
  int64_t size;
};

class Collection {
 public:
  // Told "skipping NAME: REASON" for an entry the walk refuses.
  using SkipWarning = std::function<void(const std::string &)>;

  // The files under root, or nothing with the reason in error when root is
  // not a readable folder. An entry refused by the walk (a folder that
  // cannot be read, a name no identifier can carry) is skipped, and warn
  // is told why.
  static std::optional<Collection> open(const std::string &root, std::string &error, const SkipWarning &warn);

  Collection(Collection &&other) noexcept;
  Collection &operator=(Collection &&) = delete;
  Collection(const Collection &) = delete;
  ~Collection();

  const std::vector<Document> &documents() const { return documents_; }

  // The listed document of that name, or null; in constant time.
  const Document *find(const std::string &name) const;

  // Bytes [start, end) of the named document, cut to its size and to
  // maxBytes; nothing when the name is not listed or the file is no longer
  // a regular file inside the root.
  std::optional<std::string> read(const std::string &name, int64_t start, int64_t end,
                                  int64_t maxBytes = INT64_MAX) const;

  // A descriptor of the listed document's file (openBeneath), or -1.
  int openDocument(const std::string &name) const;

 private:
  explicit Collection(int rootFd) : rootFd_(rootFd) {}

  int rootFd_;
  std::vector<Document> documents_;
  // Views of the names in documents_: moving the vector keeps its elements
  // where they are.
  std::unordered_map<std::string_view, size_t> byName_;
};

#endif
