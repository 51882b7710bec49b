// The documents a server offers: the regular files under its root folder,
// named by their paths relative to it. Nothing outside the root is ever
// opened, whatever name a request carries.
#ifndef QUOR_TOOLS_SERVER_COLLECTION_H
#define QUOR_TOOLS_SERVER_COLLECTION_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Document {
  std::string name;  // relative to the root, '/'-separated
  int64_t size;
};

// Bytes of a file read under a root, with the file's state when read.
struct FileSlice {
  std::string bytes;
  int64_t size;
  int64_t modified;  // nanoseconds since the epoch
};

// Bytes [start, end) of the regular file name under root (canonical), cut to
// its size; nothing when it cannot be read or resolves outside the root.
std::optional<FileSlice> readInsideRoot(const std::string &root, const std::string &name, int64_t start,
                                        int64_t end);

class Collection {
 public:
  // The files under root (hidden entries and symbolic links skipped), or
  // nothing with the reason in error when root is not a readable folder.
  static std::optional<Collection> open(const std::string &root, std::string &error);

  const std::vector<Document> &documents() const { return documents_; }

  // The listed document of that name, or null.
  const Document *find(const std::string &name) const;

  // Bytes [start, end) of the named document, cut to its size; nothing when
  // the name is not listed or resolves outside the root.
  std::optional<std::string> read(const std::string &name, int64_t start, int64_t end) const;

  // The whole named document, as read does.
  std::optional<std::string> readAll(const std::string &name) const;

 private:
  explicit Collection(std::string root) : root_(std::move(root)) {}

  std::string root_;  // canonical, without a trailing '/'
  std::vector<Document> documents_;
};

#endif
