// The documents a server offers: the regular files under its root folder,
// named by their paths relative to it. Nothing outside the root is ever
// opened, whatever name a request carries (confined_file.h).
#ifndef QUOR_TOOLS_SHARED_COLLECTION_H
#define QUOR_TOOLS_SHARED_COLLECTION_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quor/tools/shared/confined_file.h"

struct Document {
  std::string name;  // relative to the root, '/'-separated
  int64_t size;
};

class Collection {
 public:
  // The files under root (hidden entries and symbolic links skipped), or
  // nothing with the reason in error when root is not a readable folder. A
  // folder that cannot be read, and a file whose name is too long for an
  // identifier, are skipped with a warning on stderr.
  static std::optional<Collection> open(const std::string &root, std::string &error);

  Collection(Collection &&other) noexcept;
  Collection &operator=(Collection &&) = delete;
  Collection(const Collection &) = delete;
  ~Collection();

  const std::vector<Document> &documents() const { return documents_; }

  // The listed document of that name, or null.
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
  void list(int folder, const std::string &prefix);

  int rootFd_;
  std::vector<Document> documents_;
};

#endif
