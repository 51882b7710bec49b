// Opening and reading files under a server's root without ever leaving it:
// a name is resolved from a descriptor of the root, component by component,
// following no symbolic link, and only what the opened descriptor says is a
// regular file is read. Checking a path and opening it later would let a
// link swapped in between lead outside; nothing here looks at a path twice.
// Hidden components (starting with '.') are refused like links.
#ifndef QUOR_TOOLS_SHARED_CONFINED_FILE_H
#define QUOR_TOOLS_SHARED_CONFINED_FILE_H

#include <cstdint>
#include <optional>
#include <string>

// Bytes of a file read under a root, with the file's state when read.
struct FileSlice {
  std::string bytes;
  int64_t size;
  int64_t modified;  // nanoseconds since the epoch
};

// A descriptor of the folder root for openBeneath, or -1.
int openRootFolder(const std::string &root);

// A descriptor (read-only, close-on-exec) of the regular file name under the
// folder rootFd, '/'-separated; -1 when a component is missing, hidden, a
// symbolic link or not a folder (errno says which), or the file is not
// regular (errno 0; a FIFO or device is never waited on).
int openBeneath(int rootFd, const std::string &name);

// Bytes [start, end) of the regular file name under root, cut to its size
// and to maxBytes; nothing when it cannot be opened as openBeneath says.
std::optional<FileSlice> readInsideRoot(const std::string &root, const std::string &name, int64_t start, int64_t end,
                                        int64_t maxBytes = INT64_MAX);

// As readInsideRoot, from a folder descriptor kept open.
std::optional<FileSlice> readBeneath(int rootFd, const std::string &name, int64_t start, int64_t end,
                                     int64_t maxBytes = INT64_MAX);

#endif
