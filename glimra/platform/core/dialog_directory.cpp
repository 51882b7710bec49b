// Folder listings for dialogs: LB_DIR's names, DlgDirList and DlgDirSelect
// over the system's folders ('/' separates; there are no drives).
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

namespace {

std::string currentFolder() {
  char path[PATH_MAX];
  return getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string();
}

bool isFolder(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Patterns match without regard to case; a leading '.' only matches one.
bool matchesPattern(const std::string &pattern, const char *name) {
  return fnmatch(pattern.c_str(), name, FNM_CASEFOLD | FNM_PERIOD) == 0;
}

// Splits "folder/pattern" at its last '/'.
void splitPattern(const std::string &spec, std::string *folder, std::string *pattern) {
  size_t slash = spec.find_last_of('/');
  if (slash == std::string::npos) {
    *folder = ".";
    *pattern = spec;
  } else {
    *folder = slash == 0 ? "/" : spec.substr(0, slash);
    *pattern = spec.substr(slash + 1);
  }
  if (pattern->empty()) *pattern = "*";
}

// All or nothing: text that does not fit with its terminator gives an empty string, not a
// shortened name. A size of 4 takes "abc", but "abcd" leaves "".
void copyOut(const std::string &text, char *out, int size) {
  if (out == nullptr || size <= 0) return;
  if (static_cast<int>(text.size()) >= size) {
    out[0] = '\0';
    return;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
}

}  // namespace

// Appends to names without clearing or sorting it, so entries come in the order readdir gives
// them. False means the folder could not be opened; an empty folder or a pattern without matches
// still answers true.
bool listFolder(const char *spec, UINT attribute, std::vector<std::string> *names) {
  std::string folder;
  std::string pattern;
  splitPattern(spec != nullptr ? spec : "*", &folder, &pattern);
  DIR *dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  char resolved[PATH_MAX];
  // The resolved path is compared because "." or "docs/.." may also be the root. There ".." leads
  // nowhere and is left out.
  bool atRoot = realpath(folder.c_str(), resolved) != nullptr && std::strcmp(resolved, "/") == 0;
  while (dirent *entry = readdir(dir)) {
    const char *name = entry->d_name;
    if (std::strcmp(name, ".") == 0) continue;
    bool up = std::strcmp(name, "..") == 0;
    struct stat st;
    // An entry that cannot be looked at (a dangling link, no permission)
    // is left out rather than offered and then refused.
    if (stat((folder + "/" + name).c_str(), &st) != 0) continue;
    // stat follows links, so a link to a folder is listed as a folder. Devices, sockets and the
    // like fit neither branch and are left out.
    if (S_ISDIR(st.st_mode)) {
      if ((attribute & DDL_DIRECTORY) == 0) continue;
      // ".." skips the pattern: even "*" would not match its leading dot, and the way up would
      // vanish from the list. Other folders must match like files.
      if (up ? !atRoot : matchesPattern(pattern, name)) names->push_back("[" + std::string(name) + "]");
    } else if (S_ISREG(st.st_mode) && (attribute & DDL_EXCLUSIVE) == 0 && matchesPattern(pattern, name)) {
      names->push_back(name);
    }
  }
  closedir(dir);
  return true;
}

}  // namespace glimra::platform

using namespace glimra::platform;

int DlgDirList(HWND dialog, char *pathSpec, int pathSize, int listId, int staticId, UINT attribute) {
  if (pathSpec == nullptr || pathSize <= 0) return FALSE;
  std::string spec = pathSpec;
  std::string folder;
  std::string pattern;
  // The folder test comes first, so "docs" lists that folder if it exists and is otherwise a
  // pattern for the current one.
  if (spec.empty() || isFolder(spec)) {
    folder = spec.empty() ? "." : spec;
    pattern = "*";
  } else {
    splitPattern(spec, &folder, &pattern);
  }
  // Remembered before the move below, so that a failed listing can go back.
  std::string before = currentFolder();
  if (chdir(folder.c_str()) != 0) return FALSE;
  std::vector<std::string> names;
  // The pattern has no '/' left in it, so listFolder reads ".", the folder just entered. On
  // success the whole process stays there.
  if (!listFolder(pattern.c_str(), attribute, &names)) {
    // Left where it was: a folder that cannot be listed is not entered.
    if (!before.empty()) (void)chdir(before.c_str());
    return FALSE;
  }
  if (HWND list = GetDlgItem(dialog, listId)) {
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const std::string &name : names) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
  }
  // Asked for after the move, so the text is the full path of the folder now listed.
  if (staticId != 0) SetDlgItemText(dialog, staticId, currentFolder().c_str());
  copyOut(pattern, pathSpec, pathSize);
  return TRUE;
}

BOOL DlgDirSelect(HWND dialog, char *out, int size, int listId) {
  copyOut("", out, size);
  HWND list = GetDlgItem(dialog, listId);
  auto index = static_cast<WPARAM>(SendMessage(list, LB_GETCURSEL, 0, 0));
  // Without a selection index is a negative answer cast to WPARAM, and the length asked for it is
  // negative too; the test below catches both that and a missing list.
  LRESULT length = SendMessage(list, LB_GETTEXTLEN, index, 0);
  if (list == nullptr || length < 0) return FALSE;
  std::string entry(static_cast<size_t>(length), '\0');
  SendMessage(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(entry.data()));
  bool folder = entry.size() >= 2 && entry.front() == '[' && entry.back() == ']';
  // "[src]" gives "src/" and TRUE, ready to have a pattern added; "a.txt" is given as it is, with
  // FALSE. FALSE also stands for no selection, where out stays empty.
  copyOut(folder ? entry.substr(1, entry.size() - 2) + "/" : entry, out, size);
  return folder ? TRUE : FALSE;
}
