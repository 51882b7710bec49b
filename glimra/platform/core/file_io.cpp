#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "glimra/platform/core/kernel.h"

namespace {

// What OF_EXIST answers for a file that exists: positive, within 16 bits, and
// never an open descriptor, so that closing it by mistake harms nothing.
constexpr HFILE kExistsAnswer = 0x7FFF;

// The absolute, resolved form of name (*whole set); for a name that does
// not exist yet its folder is resolved instead. Empty when name is empty.
std::string qualifiedName(const char *name, bool *whole) {
  char resolved[PATH_MAX];
  *whole = realpath(name, resolved) != nullptr;
  if (*whole) return resolved;
  std::string path = name;
  if (path.empty()) return path;
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  if (realpath(folder.c_str(), resolved)) {
    std::string base = resolved;
    return base == "/" ? "/" + leaf : base + "/" + leaf;
  }
  if (path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

void fillInfo(OFSTRUCT *info, const std::string &path, int error) {
  if (!info) return;
  info->cBytes = static_cast<BYTE>(sizeof(OFSTRUCT) > 255 ? 255 : sizeof(OFSTRUCT));
  info->fFixedDisk = 1;
  info->nErrCode = static_cast<WORD>(error);
  std::memset(info->reserved, 0, sizeof info->reserved);
  size_t n = path.size() < sizeof info->szPathName - 1 ? path.size() : sizeof info->szPathName - 1;
  std::memcpy(info->szPathName, path.data(), n);
  info->szPathName[n] = '\0';
}

int openFlags(UINT style) {
  int access = O_RDONLY;
  if (style & OF_READWRITE)
    access = O_RDWR;
  else if (style & OF_WRITE)
    access = O_WRONLY;
  if (style & OF_CREATE) {
    if (access == O_RDONLY) access = O_RDWR;
    access |= O_CREAT | O_TRUNC;
  }
  return access | O_CLOEXEC;
}

// An open descriptor of a regular file, or -1 with errno set; folders and
// devices are refused so that a read never blocks or returns a listing.
int openRegular(const char *name, int flags) {
  // Not waiting for a writer when name is a pipe; regular files ignore it.
  int fd = open(name, flags | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat st;
  bool known = fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    int error = !known ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    close(fd);
    errno = error;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

HFILE OpenFile(const char *name, OFSTRUCT *info, UINT style) {
  if (!name || !*name) {
    fillInfo(info, "", ENOENT);
    return HFILE_ERROR;
  }
  bool resolved = false;
  std::string path = qualifiedName(name, &resolved);
  if (style & OF_PARSE) {
    fillInfo(info, path, 0);
    return 0;
  }
  if (style & OF_DELETE) {
    int result = unlink(path.c_str());
    fillInfo(info, path, result == 0 ? 0 : errno);
    return result == 0 ? 0 : HFILE_ERROR;
  }
  int fd = openRegular(path.c_str(), openFlags(style));
  if (fd < 0) {
    fillInfo(info, path, errno);
    return HFILE_ERROR;
  }
  // Only a name made by OF_CREATE can resolve differently now that it exists.
  fillInfo(info, resolved ? path : qualifiedName(path.c_str(), &resolved), 0);
  if (style & OF_EXIST) {
    close(fd);
    return kExistsAnswer;
  }
  return fd;
}

UINT _lread(HFILE file, void *buffer, UINT count) {
  auto *out = static_cast<char *>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = read(file, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return static_cast<UINT>(HFILE_ERROR);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<UINT>(done);
}

UINT _lwrite(HFILE file, const void *buffer, UINT count) {
  const auto *in = static_cast<const char *>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = write(file, in + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return static_cast<UINT>(HFILE_ERROR);
    done += static_cast<size_t>(n);
  }
  return static_cast<UINT>(done);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  if (origin < 0 || origin > 2) return HFILE_ERROR;
  off_t position = lseek(file, offset, whence);
  if (position < 0 || position > INT32_MAX) return HFILE_ERROR;
  return static_cast<LONG>(position);
}

HFILE _lclose(HFILE file) { return close(file) == 0 ? 0 : HFILE_ERROR; }
