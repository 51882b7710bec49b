// Filling the file dialog's two lists from a pattern list such as
// "/home/pics/*.BMP; *.RLE; *.GIF".
#include <cstdio>
#include <string>

#include "glimra/app/file_dialog.h"
#include "glimra/app/viewer_state.h"

namespace {

// Where the folder part of the first pattern ends ('/' or '\'), or
// npos when there is none.
size_t folderEnd(const std::string &patterns) {
  size_t firstEnd = patterns.find(';');
  std::string first = patterns.substr(0, firstEnd);
  return first.find_last_of("/\\");
}

void listMatchingFiles(HWND dialog, const std::string &patterns) {
  HWND files = GetDlgItem(dialog, IDC_FILE_LIST);
  // LB_DIR adds to what the list holds, so the list is emptied once here and then takes the
  // matches of each pattern in turn.
  SendMessage(files, LB_RESETCONTENT, 0, 0);
  SendMessage(files, WM_SETREDRAW, FALSE, 0);
  size_t at = 0;
  // With at equal to the size, one last empty piece is read and skipped. After the final pattern,
  // at becomes size + 1 and the loop ends.
  while (at <= patterns.size()) {
    size_t end = patterns.find(';', at);
    if (end == std::string::npos) end = patterns.size();
    std::string pattern = patterns.substr(at, end - at);
    size_t first = pattern.find_first_not_of(' ');
    size_t last = pattern.find_last_not_of(' ');
    if (first != std::string::npos) {
      pattern = pattern.substr(first, last - first + 1);
      SendMessage(files, LB_DIR, DDL_READWRITE, reinterpret_cast<LPARAM>(pattern.c_str()));
    }
    at = end + 1;
  }
  SendMessage(files, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(files, nullptr, TRUE);
}

}  // namespace

int fillFileLists(HWND dialog, const char *patterns) {
  std::string text = patterns;
  size_t slash = folderEnd(text);
  std::string folder = ".";
  size_t start = 0;
  if (slash != std::string::npos) {
    folder = slash == 0 ? "/" : text.substr(0, slash);
    start = slash + 1;
  }
  char spec[kFileNameSize];
  std::snprintf(spec, sizeof spec, "%s", folder.c_str());
  // DlgDirList may rewrite spec, hence the writable buffer. It runs before the file list is
  // touched, so a folder that fails leaves that list as it was.
  if (!DlgDirList(dialog, spec, sizeof spec, IDC_FOLDER_LIST, IDC_FOLDER_PATH,
                  DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY)) {
    return -1;
  }
  listMatchingFiles(dialog, text.substr(start));
  return static_cast<int>(start);
}
