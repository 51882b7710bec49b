// Finding and loading libquor.so.
#include "quor/tools/search/library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The folder of the running executable, with a trailing '/'.
std::string executableFolder() {
  char path[PATH_MAX];
  // readlink writes no terminator, so the string is built from the returned length. A failed or
  // empty read falls back to the current folder.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "./";
  std::string full(path, static_cast<size_t>(length));
  return full.substr(0, full.rfind('/') + 1);
}

// A given path, or else a non-empty QUOR_LIBRARY, is the sole candidate, so a wrong name ends in
// an error instead of quietly loading some other installed copy.
std::vector<std::string> candidates(const std::string &path) {
  if (!path.empty()) return {path};
  if (const char *named = std::getenv("QUOR_LIBRARY"); named != nullptr && *named != '\0') return {named};
  // The runtime name first: an installation without the development files
  // has libquor.so.1 only.
  std::vector<std::string> found;
  for (const std::string &folder :
       {executableFolder(), executableFolder() + "../", executableFolder() + "../" QUOR_LIBRARY_SUBDIR "/"}) {
    found.push_back(folder + "libquor.so.1");
    found.push_back(folder + "libquor.so");
  }
  return found;
}

// What named the library when it was not searched for, for the error.
std::string namedBy(const std::string &path) {
  if (!path.empty()) return "--library";
  const char *named = std::getenv("QUOR_LIBRARY");
  return named != nullptr && *named != '\0' ? "QUOR_LIBRARY" : "";
}

template <typename Function>
bool lookUp(void *handle, const char *name, Function &function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

// The chain stops at the first name that is absent and leaves the later pointers null, so a
// library that fails here must be discarded whole.
bool lookUpAll(QuorLibrary &library) {
  void *h = library.handle;
  return lookUp(h, "LIBMAIN", library.libMain) && lookUp(h, "REFERENCE_TITLES", library.referenceTitles) &&
         lookUp(h, "QUERY_TITLES", library.queryTitles) && lookUp(h, "GET_TITLES", library.getTitles) &&
         lookUp(h, "GET_DOCUMENT", library.getDocument) && lookUp(h, "WEP", library.wep) &&
         lookUp(h, "SET_MAXDOCS", library.setMaxDocs) && lookUp(h, "READSRC", library.readSrc);
}

}  // namespace

// Candidates are tried in order and the first that loads completely wins. When none does, error
// holds the last reason recorded.
std::optional<QuorLibrary> loadQuorLibrary(const std::string &path, std::string &error) {
  error = "libquor.so not found";
  const std::string named = namedBy(path);
  for (const std::string &candidate : candidates(path)) {
    if (access(candidate.c_str(), R_OK) != 0) {
      // Folders that were merely searched are skipped without a message, so an earlier, more
      // telling dlopen error is not overwritten by a missing file.
      if (!named.empty()) error = "cannot read " + candidate + " (named by " + named + "): " + std::strerror(errno);
      continue;
    }
    QuorLibrary library = {};
    // RTLD_NOW makes unresolved symbols fail here, where the next candidate can still be tried,
    // and not in a later call. RTLD_LOCAL keeps the library's symbols out of the lookups of
    // others.
    library.handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library.handle == nullptr) {
      error = dlerror();
      continue;
    }
    if (!lookUpAll(library)) {
      error = candidate + " lacks an entry point of the search library";
      dlclose(library.handle);
      continue;
    }
    // The load hook runs only once every entry point is found, so a rejected candidate is closed
    // without it.
    library.libMain(0, 0, 0, 0);
    return library;
  }
  return std::nullopt;
}

void unloadQuorLibrary(QuorLibrary &library) { library.wep(0); }
