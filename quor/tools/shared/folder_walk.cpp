// Walking the root folder one descriptor at a time.
#include "quor/tools/shared/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "quor/profile/docid.h"

namespace {

int64_t modifiedOf(const struct stat &info) {
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// Why the entry of this name cannot be served, or empty when it can. A
// folder's name must leave room for a name inside it.
std::string unservableName(const std::string &name, bool folder) {
  if (name.find('\n') != std::string::npos) return "its name holds a line break";
  size_t longest = static_cast<size_t>(kLocalFileNameSize) - 1 - (folder ? 2 : 0);
  if (name.size() > longest) return "its name is too long for an identifier";
  return {};
}

// Whether the open folder is a Xapian database (one of the backends'
// version files is in it): its tables and lock file are no documents.
bool isXapianDatabase(int folder) {
  struct stat info;
  for (const char *marker : {"iamglass", "iamchert", "iamhoney"})
    if (fstatat(folder, marker, &info, AT_SYMLINK_NOFOLLOW) == 0) return true;
  return false;
}

class Walk {
 public:
  Walk(const WalkRules &rules, const SkipReport &skipped) : rules_(rules), skipped_(skipped) {}

  // Lists the folder fd (closed here) whose entries' names start with prefix.
  void folder(int fd, const std::string &prefix) {
    DIR *entries = fdopendir(fd);
    if (entries == nullptr) {
      close(fd);
      return;
    }
    while (dirent *entry = readdir(entries)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        this->entry(dirfd(entries), entry->d_name, prefix);
    }
    closedir(entries);
  }

  std::vector<FoundFile> files;

 private:
  void entry(int parent, const char *own, const std::string &prefix) {
    std::string name = prefix + own;
    struct stat info;
    if (fstatat(parent, own, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      skipped_(name, std::string("cannot be looked at: ") + std::strerror(errno), SkipKind::kRefused);
      return;
    }
    bool isFolder = S_ISDIR(info.st_mode);
    if (own[0] == '.') {
      skipped_(name, isFolder ? "hidden folder" : "hidden file", SkipKind::kByRule);
      return;
    }
    if (std::string reason = excluded(name, own, isFolder); !reason.empty()) {
      skipped_(name, reason, SkipKind::kLeftOut);
      return;
    }
    if (S_ISLNK(info.st_mode)) {
      skipped_(name, "symbolic link", SkipKind::kByRule);
      return;
    }
    if (!isFolder && !S_ISREG(info.st_mode)) {
      skipped_(name, "not a regular file", SkipKind::kByRule);
      return;
    }
    if (std::string reason = unservableName(name, isFolder); !reason.empty()) {
      skipped_(name, reason, SkipKind::kRefused);
      return;
    }
    if (!isFolder) {
      files.push_back({name, static_cast<int64_t>(info.st_size), modifiedOf(info)});
      return;
    }
    int inner = openat(parent, own, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) {
      skipped_(name, std::string("cannot be listed: ") + std::strerror(errno), SkipKind::kRefused);
      return;
    }
    if (isXapianDatabase(inner)) {
      close(inner);
      skipped_(name, "a Xapian database", SkipKind::kLeftOut);
      return;
    }
    folder(inner, name + "/");
  }

  // The pattern that excludes the entry, or empty.
  std::string excluded(const std::string &name, const char *own, bool isFolder) const {
    for (const std::string &written : rules_.excluded) {
      std::string pattern = written;
      // A pattern ending in '/' names folders only.
      if (pattern.size() > 1 && pattern.back() == '/') {
        if (!isFolder) continue;
        pattern.pop_back();
      }
      bool whole = pattern.find('/') != std::string::npos;
      if (fnmatch(pattern.c_str(), whole ? name.c_str() : own, whole ? FNM_PATHNAME : 0) == 0)
        return "excluded by " + written;
    }
    return {};
  }

  const WalkRules &rules_;
  const SkipReport &skipped_;
};

}  // namespace

std::vector<FoundFile> listFiles(int rootFd, const WalkRules &rules, const SkipReport &skipped) {
  Walk walk(rules, skipped);
  // A description of its own: a duplicate would share the read position of
  // the folder, and a second walk would find it at its end.
  int listed = openat(rootFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) {
    skipped(".", std::string("cannot be listed: ") + std::strerror(errno), SkipKind::kRefused);
    return {};
  }
  walk.folder(listed, "");
  std::sort(walk.files.begin(), walk.files.end(),
            [](const FoundFile &a, const FoundFile &b) { return a.name < b.name; });
  return std::move(walk.files);
}
