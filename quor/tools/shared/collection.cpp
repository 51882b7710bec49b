// Listing the root folder from a descriptor of it, and reading documents
// confined to it.
#include "quor/tools/shared/collection.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "quor/tools/shared/folder_walk.h"
#include "quor/tools/shared/printable_name.h"

// The folder is listed once, here; files added later stay unknown to the collection.
std::optional<Collection> Collection::open(const std::string &root, std::string &error, const SkipWarning &warn) {
  int rootFd = openRootFolder(root);
  if (rootFd < 0) {
    error = "cannot open the folder " + printableName(root) + ": " + std::strerror(errno);
    return std::nullopt;
  }
  Collection collection(rootFd);
  // Only refused entries are reported; those passed over by rule, such as hidden files and links,
  // stay silent.
  auto refused = [&warn](const std::string &name, const std::string &reason, SkipKind kind) {
    if (kind == SkipKind::kRefused) warn("skipping " + printableName(name) + ": " + reason);
  };
  for (FoundFile &file : listFiles(rootFd, {}, refused))
    collection.documents_.push_back({std::move(file.name), file.size});
  collection.byName_.reserve(collection.documents_.size());
  // Runs only once documents_ is complete: the keys are views into its names, and growing the
  // vector would move short strings and leave the views dangling.
  for (size_t i = 0; i < collection.documents_.size(); i++)
    collection.byName_.emplace(collection.documents_[i].name, i);
  return collection;
}

Collection::Collection(Collection &&other) noexcept
    : rootFd_(other.rootFd_), documents_(std::move(other.documents_)), byName_(std::move(other.byName_)) {
  // Keeps the moved-from object's destructor from closing the descriptor now owned here.
  other.rootFd_ = -1;
}

Collection::~Collection() {
  if (rootFd_ >= 0) close(rootFd_);
}

const Document *Collection::find(const std::string &name) const {
  auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : &documents_[found->second];
}

std::optional<std::string> Collection::read(const std::string &name, int64_t start, int64_t end,
                                            int64_t maxBytes) const {
  // A file created after the listing is not read, though it lies under the root.
  if (find(name) == nullptr) return std::nullopt;
  std::optional<FileSlice> slice = readBeneath(rootFd_, name, start, end, maxBytes);
  if (!slice) return std::nullopt;
  return std::move(slice->bytes);
}

// The caller owns the descriptor and must close it.
int Collection::openDocument(const std::string &name) const {
  return find(name) == nullptr ? -1 : openBeneath(rootFd_, name);
}
