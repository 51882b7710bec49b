// Writing a file in place of another through a temporary one beside it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <string>

#include "glimra/platform/core/kernel.h"
#include "glimra/platform/core/removal_on_stop.h"

namespace {

struct Replacement {
  std::string temporary;
  std::string target;
  mode_t mode;
  // An existing file is replaced: its new contents reach the disk before the
  // rename, so a crash leaves the old file or the new one, never an empty one.
  // A new file has nothing to lose and is not waited for.
  bool replacesFile;
  // The temporary file goes if the program is stopped while it is written.
  int removalSlot;
};

// Keyed by the open descriptor; an entry lives from OpenReplacement until CloseReplacement takes
// it out.
std::map<HFILE, Replacement> &replacements() {
  static std::map<HFILE, Replacement> open;
  return open;
}

mode_t newFileMode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives mode
  // 0644.
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::string folderOf(const std::string &path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

HFILE OpenReplacement(const char *name) {
  if (name == nullptr || *name == '\0') return HFILE_ERROR;
  std::string target = name;
  mode_t mode = newFileMode();
  struct stat st;
  const bool exists = stat(name, &st) == 0;
  if (exists) {
    if (!S_ISREG(st.st_mode)) {
      errno = EINVAL;
      return HFILE_ERROR;
    }
    mode = st.st_mode & 07777;
    char resolved[PATH_MAX];
    if (realpath(name, resolved) != nullptr) target = resolved;  // a link's file is replaced, not the link
  }
  std::string temporary = folderOf(target) + "/.glimra-save-XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return HFILE_ERROR;
  replacements()[fd] = {temporary, target, mode, exists, glimra::platform::removeOnStop(temporary.c_str())};
  return fd;
}

BOOL CloseReplacement(HFILE file, BOOL keep) {
  auto it = replacements().find(file);
  if (it == replacements().end()) return FALSE;
  Replacement r = it->second;
  replacements().erase(it);
  bool kept = keep && fchmod(file, r.mode) == 0 && (!r.replacesFile || fsync(file) == 0);
  kept = close(file) == 0 && kept;
  kept = kept && rename(r.temporary.c_str(), r.target.c_str()) == 0;
  if (!kept) unlink(r.temporary.c_str());
  glimra::platform::forgetRemoval(r.removalSlot);
  return kept ? TRUE : FALSE;
}
