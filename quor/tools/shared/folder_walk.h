// The files under a root folder that may be indexed. Hidden entries,
// symbolic links and anything but regular files are passed over, each
// with a reason; nothing outside the root is ever reached.
#ifndef QUOR_TOOLS_SHARED_FOLDER_WALK_H
#define QUOR_TOOLS_SHARED_FOLDER_WALK_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct FoundFile {
  std::string name;  // relative to the root, '/'-separated
  int64_t size;
  int64_t modified;  // nanoseconds since the epoch
};

struct FolderListing {
  std::string root;              // canonical
  std::vector<FoundFile> files;  // sorted by name
};

// Lists root, calling skipped(name, reason) for each entry passed over; nothing
// with the reason in error when root is not a readable folder.
std::optional<FolderListing> listFolder(const std::string &root,
                                        const std::function<void(const std::string &, const std::string &)> &skipped,
                                        std::string &error);

#endif
