// Listing the root folder and reading documents confined to it.
#include "quor/tools/server/collection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

std::optional<Collection> Collection::open(const std::string &root, std::string &error) {
  std::error_code failure;
  // confinedPath compares the root as text with what realpath returns, so the root needs its links
  // and ".." resolved as well.
  fs::path canonical = fs::canonical(root, failure);
  if (failure || !fs::is_directory(canonical, failure)) {
    error = "not a readable folder: " + root;
    return std::nullopt;
  }
  Collection collection(canonical.string());
  fs::recursive_directory_iterator walk(canonical, fs::directory_options::none, failure);
  if (failure) {
    error = "cannot list " + root + ": " + failure.message();
    return std::nullopt;
  }
  for (; walk != fs::recursive_directory_iterator(); walk.increment(failure)) {
    if (failure) break;
    const fs::path &path = walk->path();
    // Names with a leading dot are left out. Recursion has to be switched off before the next
    // increment, or the contents of a hidden folder would be listed.
    if (path.filename().string().starts_with(".")) {
      if (walk->is_directory()) walk.disable_recursion_pending();
      continue;
    }
    // is_regular_file follows links, so links need the separate test.
    if (walk->is_symlink() || !walk->is_regular_file()) continue;
    // With the root /srv/docs, the file /srv/docs/a/b.txt is listed as "a/b.txt", the exact
    // spelling that find expects.
    collection.documents_.push_back({path.lexically_relative(canonical).generic_string(),
                                     static_cast<int64_t>(walk->file_size())});
  }
  // Folder iteration has no specified order; sorting by name makes the list repeatable.
  std::sort(collection.documents_.begin(), collection.documents_.end(),
            [](const Document &a, const Document &b) { return a.name < b.name; });
  return collection;
}

// The pointer leads into documents_, so it is valid only while the collection and its list stay
// unchanged.
const Document *Collection::find(const std::string &name) const {
  for (const Document &document : documents_)
    if (document.name == name) return &document;
  return nullptr;
}

namespace {

// The real location of name under root, when it is inside the root.
std::optional<std::string> confinedPath(const std::string &root, const std::string &name) {
  std::string path = root + "/" + name;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
  std::string real = resolved;
  // The '/' test keeps /srv/docs2/a from passing as part of /srv/docs. The size test refuses the
  // root itself and keeps the index in range.
  if (real.size() <= root.size() || real.compare(0, root.size(), root) != 0 || real[root.size()] != '/')
    return std::nullopt;
  return real;
}

}  // namespace

std::optional<FileSlice> readInsideRoot(const std::string &root, const std::string &name, int64_t start,
                                        int64_t end) {
  std::optional<std::string> path = confinedPath(root, name);
  if (!path) return std::nullopt;
  int fd = ::open(path->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info;
  // Asking the open descriptor ties the type, size and time to the very file that is read.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  FileSlice slice{{}, info.st_size, static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
  // Start is fitted to the file first, then end to what follows it. In a file of 100 bytes, 90 to
  // 200 gives the last 10, and a start of 150 or an end before start gives an empty slice.
  start = std::clamp<int64_t>(start, 0, info.st_size);
  end = std::clamp<int64_t>(end, start, info.st_size);
  slice.bytes.resize(static_cast<size_t>(end - start));
  size_t done = 0;
  // pread may deliver less than asked, so it is repeated until the slice is full, the file ends or
  // a read fails; the slice is then cut to what arrived.
  while (done < slice.bytes.size()) {
    ssize_t got = pread(fd, slice.bytes.data() + done, slice.bytes.size() - done, start + static_cast<int64_t>(done));
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  close(fd);
  slice.bytes.resize(done);
  return slice;
}

std::optional<std::string> Collection::read(const std::string &name, int64_t start, int64_t end) const {
  // Only listed names are read. readInsideRoot alone would also accept hidden files and links that
  // stay inside the root.
  if (find(name) == nullptr) return std::nullopt;
  std::optional<FileSlice> slice = readInsideRoot(root_, name, start, end);
  if (!slice) return std::nullopt;
  return std::move(slice->bytes);
}

std::optional<std::string> Collection::readAll(const std::string &name) const {
  // The huge end is cut to the file's size by readInsideRoot.
  return read(name, 0, INT64_MAX);
}
