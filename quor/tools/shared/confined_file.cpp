/*
 * Turns a folder descriptor and a relative name into an open descriptor or a slice of bytes. The
 * name is split and checked first, then opened by one openat2 call, or by a walk of openat calls
 * where that is not to be had. Either way fstat on the result decides whether it is a regular
 * file, and the read goes through that same descriptor.
 */
#include "quor/tools/shared/confined_file.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// O_NONBLOCK lets the open of a FIFO return without a writer, so that its type can be checked
// afterwards. O_NOFOLLOW guards only the last component, which is why the walk opens each folder
// by itself.
constexpr int kFileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The components of name, or nothing when one is empty or hidden (which
// also refuses "." and "..").
std::optional<std::vector<std::string>> componentsOf(const std::string &name) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t slash = name.find('/', start);
    std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // "a/b.txt" gives two parts, while "", "/a", "a//b" and "a/" each hold an empty part and are
    // refused.
    if (part.empty() || part[0] == '.') return std::nullopt;
    parts.push_back(std::move(part));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

// openat2 confined beneath rootFd with no link followed; -2 when the kernel
// lacks it (or a rename keeps racing the lookup), so the caller walks instead.
int openWithResolve(int rootFd, const std::string &name) {
#ifdef SYS_openat2
  open_how how = {};
  how.flags = static_cast<uint64_t>(kFileFlags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  // Interrupted or raced lookups are tried up to eight times, then left to the walk; other errors
  // are final and keep their errno.
  for (int tries = 0; tries < 8; tries++) {
    long fd = syscall(SYS_openat2, rootFd, name.c_str(), &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    if (errno == ENOSYS) return -2;
    if (errno != EINTR && errno != EAGAIN) return -1;
  }
#endif
  (void)rootFd;
  (void)name;
  return -2;
}

// One component at a time from rootFd, never following a link.
int openByWalking(int rootFd, const std::vector<std::string> &parts) {
  int folder = rootFd;
  for (size_t i = 0; i + 1 < parts.size(); i++) {
    int next = openat(folder, parts[i].c_str(), kFolderFlags);
    // Each folder is closed once the next is opened or has failed, but never rootFd, which belongs
    // to the caller.
    if (folder != rootFd) close(folder);
    if (next < 0) return -1;
    folder = next;
  }
  int fd = openat(folder, parts.back().c_str(), kFileFlags);
  if (folder != rootFd) close(folder);
  return fd;
}

// Reads [start, end) of the open regular file fd, within maxBytes.
FileSlice sliceOf(int fd, const struct stat &info, int64_t start, int64_t end, int64_t maxBytes) {
  FileSlice slice{{}, info.st_size, static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
  start = std::clamp<int64_t>(start, 0, info.st_size);
  end = std::clamp<int64_t>(end, start, info.st_size);
  // For a file of 100 bytes, start 90, end 150 and maxBytes 5 give [90, 95). Lengths are compared
  // because start + maxBytes would overflow with the default INT64_MAX.
  end = start + std::min(end - start, std::max<int64_t>(maxBytes, 0));
  slice.bytes.resize(static_cast<size_t>(end - start));
  size_t done = 0;
  while (done < slice.bytes.size()) {
    ssize_t got = pread(fd, slice.bytes.data() + done, slice.bytes.size() - done, start + static_cast<int64_t>(done));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file has shrunk since fstat; the resize below then cuts the bytes to what was
    // read.
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  slice.bytes.resize(done);
  return slice;
}

}  // namespace

// The root itself may be a symbolic link, as O_NOFOLLOW is left out here; links are refused only
// beneath it.
int openRootFolder(const std::string &root) { return open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

int openBeneath(int rootFd, const std::string &name) {
  std::optional<std::vector<std::string>> parts = componentsOf(name);
  if (!parts) {
    errno = ENOENT;
    return -1;
  }
  int fd = openWithResolve(rootFd, name);
  // Only -2 leads to the walk; a plain -1 is already the answer.
  if (fd == -2) fd = openByWalking(rootFd, *parts);
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    // Set after close, which may change errno itself.
    errno = 0;
    return -1;
  }
  return fd;
}

std::optional<FileSlice> readBeneath(int rootFd, const std::string &name, int64_t start, int64_t end,
                                     int64_t maxBytes) {
  int fd = openBeneath(rootFd, name);
  if (fd < 0) return std::nullopt;
  struct stat info;
  std::optional<FileSlice> slice;
  if (fstat(fd, &info) == 0) slice = sliceOf(fd, info, start, end, maxBytes);
  close(fd);
  return slice;
}

std::optional<FileSlice> readInsideRoot(const std::string &root, const std::string &name, int64_t start, int64_t end,
                                        int64_t maxBytes) {
  int rootFd = openRootFolder(root);
  if (rootFd < 0) return std::nullopt;
  std::optional<FileSlice> slice = readBeneath(rootFd, name, start, end, maxBytes);
  close(rootFd);
  return slice;
}
