// Walking the root folder.
#include "quor/tools/shared/folder_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "quor/profile/docid.h"

namespace fs = std::filesystem;

namespace {

// Why a file of this relative name cannot be served, or empty when it can:
// identifiers carry the name after two numbers within a fixed size, and the
// index keeps it on one line.
std::string unservableName(const std::string &name) {
  if (name.find('\n') != std::string::npos) return "its name holds a line break";
  if (name.size() >= static_cast<size_t>(kLocalFileNameSize)) return "its name is too long for an identifier";
  return {};
}

// Why the folder at path cannot be listed, or empty when it can.
std::string unlistable(const fs::path &path) {
  DIR *folder = opendir(path.c_str());
  if (folder == nullptr) return std::string("cannot be listed: ") + std::strerror(errno);
  closedir(folder);
  return {};
}

}  // namespace

std::optional<FolderListing> listFolder(const std::string &root,
                                        const std::function<void(const std::string &, const std::string &)> &skipped,
                                        std::string &error) {
  std::error_code failure;
  fs::path canonical = fs::canonical(root, failure);
  if (failure || !fs::is_directory(canonical, failure)) {
    error = "not a readable folder: " + root;
    return std::nullopt;
  }
  FolderListing listing{canonical.string(), {}};
  fs::recursive_directory_iterator walk(canonical, fs::directory_options::none, failure);
  if (failure) {
    error = "cannot list " + root + ": " + failure.message();
    return std::nullopt;
  }
  for (; walk != fs::recursive_directory_iterator(); walk.increment(failure)) {
    if (failure) {
      skipped(walk->path().lexically_relative(canonical).generic_string(), "cannot be listed: " + failure.message());
      failure.clear();
      continue;
    }
    const fs::path &path = walk->path();
    std::string name = path.lexically_relative(canonical).generic_string();
    bool folder = walk->is_directory(failure) && !walk->is_symlink(failure);
    if (path.filename().string().starts_with(".")) {
      if (folder) walk.disable_recursion_pending();
      skipped(name, folder ? "hidden folder" : "hidden file");
      continue;
    }
    if (folder) {
      // Entering a folder that cannot be read would end the whole walk.
      if (std::string reason = unlistable(path); !reason.empty()) {
        walk.disable_recursion_pending();
        skipped(name, reason);
      }
      continue;
    }
    if (walk->is_symlink(failure)) {
      skipped(name, "symbolic link");
      continue;
    }
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      skipped(name, "not a regular file");
      continue;
    }
    if (std::string reason = unservableName(name); !reason.empty()) {
      skipped(name, reason);
      continue;
    }
    listing.files.push_back({name, static_cast<int64_t>(info.st_size),
                             static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec});
  }
  std::sort(listing.files.begin(), listing.files.end(),
            [](const FoundFile &a, const FoundFile &b) { return a.name < b.name; });
  return listing;
}
