// Listing the root folder from a descriptor of it, and reading documents
// confined to it.
#include "quor/tools/shared/collection.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "quor/profile/docid.h"

namespace {

void warn(const std::string &name, const std::string &reason) {
  std::fprintf(stderr, "quor-server: skipping %s: %s\n", name.c_str(), reason.c_str());
}

}  // namespace

std::optional<Collection> Collection::open(const std::string &root, std::string &error) {
  int rootFd = openRootFolder(root);
  if (rootFd < 0) {
    error = "not a readable folder: " + root;
    return std::nullopt;
  }
  Collection collection(rootFd);
  int listed = dup(rootFd);
  if (listed < 0) {
    error = "cannot list " + root + ": " + std::strerror(errno);
    return std::nullopt;
  }
  collection.list(listed, "");
  std::sort(collection.documents_.begin(), collection.documents_.end(),
            [](const Document &a, const Document &b) { return a.name < b.name; });
  return collection;
}

Collection::Collection(Collection &&other) noexcept : rootFd_(other.rootFd_), documents_(std::move(other.documents_)) {
  other.rootFd_ = -1;
}

Collection::~Collection() {
  if (rootFd_ >= 0) close(rootFd_);
}

// Lists the folder (a descriptor this call closes) whose names start with prefix.
void Collection::list(int folder, const std::string &prefix) {
  DIR *entries = fdopendir(folder);
  if (entries == nullptr) {
    close(folder);
    return;
  }
  while (dirent *entry = readdir(entries)) {
    if (entry->d_name[0] == '.') continue;
    std::string name = prefix + entry->d_name;
    struct stat info;
    if (fstatat(dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Names the identifiers cannot carry could be listed but never retrieved.
    if (name.size() >= static_cast<size_t>(kLocalFileNameSize)) {
      if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) warn(name, "its name is too long for an identifier");
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      int inner = openat(dirfd(entries), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner < 0) {
        warn(name + "/", std::strerror(errno));
        continue;
      }
      list(inner, name + "/");
    } else if (S_ISREG(info.st_mode)) {
      documents_.push_back({name, static_cast<int64_t>(info.st_size)});
    }
  }
  closedir(entries);
}

const Document *Collection::find(const std::string &name) const {
  for (const Document &document : documents_)
    if (document.name == name) return &document;
  return nullptr;
}

std::optional<std::string> Collection::read(const std::string &name, int64_t start, int64_t end,
                                            int64_t maxBytes) const {
  if (find(name) == nullptr) return std::nullopt;
  std::optional<FileSlice> slice = readBeneath(rootFd_, name, start, end, maxBytes);
  if (!slice) return std::nullopt;
  return std::move(slice->bytes);
}

int Collection::openDocument(const std::string &name) const {
  return find(name) == nullptr ? -1 : openBeneath(rootFd_, name);
}
