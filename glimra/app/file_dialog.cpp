/*
 * Runs the modal dialog that picks a file name and, unless the caller disables the panel, a
 * format. fileDialog fills the static call record, the dialog procedure's helpers read and change
 * it until EndDialog, and name and format go back to the caller only when a choice was made. OK
 * works in stages: the name field is read, a folder or wildcard lists files again and keeps the
 * dialog open, and a plain name is looked up with OpenFile.
 */
#include "glimra/app/file_dialog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "glimra/app/file_names.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/warning.h"

namespace {

constexpr int kTextSize = kDialogTextLength + 1;
// Bits 0 to 8 of the format word each have a control; a higher bit would be neither shown nor read
// back.
constexpr int kFormatBits = 9;
constexpr int kInterlaceControl = kFormatControlBase + kFormatInterlace;

// The one call in progress (the dialog is modal).
struct FileDialogCall {
  const char *title;
  uint16_t openMode;
  uint16_t flags;
  uint16_t format;
  char patterns[kTextSize];
  char name[kTextSize];
  char result[kFileNameSize];  // the chosen name, fully qualified when it exists
};

FileDialogCall call;

// Bits per pixel each storage allows, and the one that replaces a marked
// depth it does not.
struct StorageRule {
  uint16_t storage;
  uint16_t allowed;
  uint16_t replacement;
};

// With GIF chosen, a marked 24-bit depth gives way to 8. The RGB row's 0 names no depth, so its
// mask has to allow all four that chooseStorage tries.
constexpr StorageRule kStorageRules[] = {
    {kFormatRle4, kFormat4Bpp, kFormat4Bpp},
    {kFormatRle8, kFormat8Bpp, kFormat8Bpp},
    {kFormatRgb, kFormatDepths, 0},
    {kFormatGif, kFormat1Bpp | kFormat4Bpp | kFormat8Bpp, kFormat8Bpp},
};

int controlOf(uint16_t bit) { return kFormatControlBase + bit; }

// Cuts what does not fit and still ends the text with a null; the "%s" keeps a percent sign in a
// name from being read as a format.
void copyText(char *to, int size, const char *from) { std::snprintf(to, static_cast<size_t>(size), "%s", from); }

// Moves the dialog's outer right and bottom edges to those of a marker.
void sizeToMarker(HWND dialog, int marker) {
  RECT outer{};
  RECT corner{};
  GetWindowRect(dialog, &outer);
  GetWindowRect(GetDlgItem(dialog, marker), &corner);
  // Both rectangles are in screen coordinates, so the differences are a size: a left edge at 100
  // and a marker ending at 420 make the dialog 320 wide. Its position stays.
  SetWindowPos(dialog, nullptr, 0, 0, corner.right - outer.left, corner.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
}

// The panel's controls lie right of the shrunk corner's marker: hidden with
// the panel, also when the desktop keeps the dialog wider than that corner
// (for a caption to show whole).
void showFormatPanel(HWND dialog, bool shown) {
  RECT corner{};
  GetWindowRect(GetDlgItem(dialog, IDC_SHRUNK_CORNER), &corner);
  for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr; control = GetWindow(control, GW_HWNDNEXT)) {
    RECT place{};
    GetWindowRect(control, &place);
    if (place.left > corner.left) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
  }
}

void toggleFormatPanel(HWND dialog) {
  RECT outer{};
  RECT full{};
  GetWindowRect(dialog, &outer);
  GetWindowRect(GetDlgItem(dialog, IDC_FULL_CORNER), &full);
  // No flag records the panel's state; it counts as shown when the dialog's edges reach the far
  // marker.
  bool shown = outer.right >= full.left && outer.bottom >= full.top;
  sizeToMarker(dialog, shown ? IDC_SHRUNK_CORNER : IDC_FULL_CORNER);
  showFormatPanel(dialog, !shown);
}

// Shown selected, so that what is typed next replaces it.
void showPatternsOrNothing(HWND dialog) {
  SetDlgItemText(dialog, IDC_FILE_NAME, (call.flags & kNoPatternInName) != 0 ? "" : call.patterns);
  SendDlgItemMessage(dialog, IDC_FILE_NAME, EM_SETSEL, 0, MAKELPARAM(0, 32767));
}

void initialise(HWND dialog) {
  if (call.title != nullptr && *call.title != '\0') SetWindowText(dialog, call.title);
  if ((call.flags & kSaving) != 0) SetDlgItemText(dialog, IDOK, "&Save");
  if ((call.flags & kOpenLabel) != 0) SetDlgItemText(dialog, IDOK, "&Open");
  if ((call.flags & kNoFormatPanel) != 0) EnableWindow(GetDlgItem(dialog, IDC_FORMAT_PANEL), FALSE);
  EnableWindow(GetDlgItem(dialog, kInterlaceControl), FALSE);
  // The limit holds for typing only, not for text set by the program, so readName checks the
  // length again.
  SendDlgItemMessage(dialog, IDC_FILE_NAME, EM_LIMITTEXT, kDialogTextLength, 0);
  sizeToMarker(dialog, IDC_SHRUNK_CORNER);
  showFormatPanel(dialog, false);
  fillFileLists(dialog, call.patterns);
  if ((call.flags & kSaving) != 0 && call.name[0] != '\0') {
    SetDlgItemText(dialog, IDC_FILE_NAME, call.name);
    // Matches by prefix, so a proposed "photo" can select "photo.bmp"; the list has to be filled
    // before this.
    SendDlgItemMessage(dialog, IDC_FILE_LIST, LB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(call.name));
  } else {
    showPatternsOrNothing(dialog);
  }
  SendDlgItemMessage(dialog, IDC_FILE_NAME, EM_SETSEL, 0, MAKELPARAM(0, 32767));
  for (int i = 0; i < kFormatBits; ++i) {
    // The bit's value, not its number, is added to the control base: i = 3 stands for the control
    // at base + 8. markedFormat reads the marks back the same way.
    auto bit = static_cast<uint16_t>(1u << i);
    CheckDlgButton(dialog, controlOf(bit), (call.format & bit) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
}

uint16_t markedFormat(HWND dialog) {
  uint16_t format = 0;
  for (int i = 0; i < kFormatBits; ++i) {
    auto bit = static_cast<uint16_t>(1u << i);
    if (IsDlgButtonChecked(dialog, controlOf(bit)) != 0) format = static_cast<uint16_t>(format | bit);
  }
  return format;
}

// Reads the name field; false (with a warning) when it holds more than the
// dialog's buffers do.
bool readName(HWND dialog) {
  // Checked before the text is fetched, because GetDlgItemText would silently cut a long name to a
  // different one.
  if (GetWindowTextLength(GetDlgItem(dialog, IDC_FILE_NAME)) > kDialogTextLength) {
    showWarning("Names are limited to %d characters", kDialogTextLength);
    return false;
  }
  GetDlgItemText(dialog, IDC_FILE_NAME, call.name, kTextSize);
  std::replace(call.name, call.name + std::strlen(call.name), '\\', '/');
  size_t length = std::strlen(call.name);
  // "pics\" has become "pics/" and ends as "pics"; a lone "/" stays, since it names the root.
  if (length > 1 && call.name[length - 1] == '/') call.name[length - 1] = '\0';
  return true;
}

void listPatterns(HWND dialog) {
  // The answer is the offset in call.name where the patterns begin, or negative on failure, which
  // leaves the old patterns in force.
  int start = fillFileLists(dialog, call.name);
  if (start < 0) {
    MessageBeep(0);
    return;
  }
  copyText(call.patterns, kTextSize, call.name + start);
  showPatternsOrNothing(dialog);
}

// A name that exists but is no regular file, nor a link to one (a device, a
// pipe, a folder that could not be entered): nothing can be saved over it.
bool namesNoRegularFile(const OFSTRUCT &info) { return info.nErrCode == EISDIR || info.nErrCode == EINVAL; }

void chooseFile(HWND dialog) {
  // The format is settled first, because its GIF bit decides which patterns the default extension
  // is taken from.
  call.format = formatForExtension(call.name, markedFormat(dialog));
  addDefaultExtension(call.name, kTextSize, (call.format & kFormatGif) != 0 ? "*.GIF;" : call.patterns);
  OFSTRUCT info{};
  HFILE found = OpenFile(call.name, &info, call.openMode);
  if (found == HFILE_ERROR && (call.flags & kSaving) != 0 && namesNoRegularFile(info)) {
    showWarning("Can't save over '%ls': not a regular file", call.name);
    return;
  }
  if (found == HFILE_ERROR) {
    if ((call.flags & kMustExist) != 0) {
      MessageBeep(0);
      return;
    }
    copyText(call.result, kFileNameSize, call.name);
    // -1 tells the caller that the name was not found as an existing file; the name goes back as
    // typed, with any extension added above.
    EndDialog(dialog, -1);
    return;
  }
  copyText(call.result, kFileNameSize, info.szPathName);
  if ((call.flags & kSaving) != 0 &&
      MessageBox(nullptr, "Overwrite Existing File", "File Exists", MB_ICONQUESTION | MB_OKCANCEL) == IDCANCEL) {
    // The dialog stays open with call.result already filled; a later Cancel still counts as no
    // choice, because fileDialog tests the result for 0 first.
    return;
  }
  EndDialog(dialog, found);
}

void pressOk(HWND dialog) {
  // A double click in a list posts IDOK without pressing the button, so the button's state has to
  // be tested here too.
  if (!IsWindowEnabled(GetDlgItem(dialog, IDOK)) || !readName(dialog)) return;
  // After a change of folder the current patterns replace the name, so the wildcard branch below
  // lists the new folder instead of looking for a file.
  if (changeDirectory(call.name)) copyText(call.name, kTextSize, call.patterns);
  if (hasWildcard(call.name)) {
    listPatterns(dialog);
  } else {
    chooseFile(dialog);
  }
}

void chooseStorage(HWND dialog, uint16_t storage) {
  for (const StorageRule &rule : kStorageRules) {
    if (rule.storage != storage) continue;
    for (uint16_t depth : {kFormat1Bpp, kFormat4Bpp, kFormat8Bpp, kFormat24Bpp}) {
      bool allowed = (rule.allowed & depth) != 0;
      EnableWindow(GetDlgItem(dialog, controlOf(depth)), allowed ? TRUE : FALSE);
      // Only a marked depth that the storage rules out is replaced; an allowed mark stays. With
      // RLE4 chosen and 8 bits marked, the 8 is cleared and the 4 marked.
      if (!allowed && IsDlgButtonChecked(dialog, controlOf(depth)) != 0) {
        CheckDlgButton(dialog, controlOf(depth), BST_UNCHECKED);
        CheckDlgButton(dialog, controlOf(rule.replacement), BST_CHECKED);
      }
    }
  }
  EnableWindow(GetDlgItem(dialog, kInterlaceControl), storage == kFormatGif ? TRUE : FALSE);
}

// A selected entry shown as the name: folders without their '/'.
void showSelectedEntry(HWND dialog, int list) {
  char entry[kFileNameSize];
  DlgDirSelect(dialog, entry, sizeof entry, list);
  size_t length = std::strlen(entry);
  if (length > 1 && entry[length - 1] == '/') entry[length - 1] = '\0';
  SetDlgItemText(dialog, IDC_FILE_NAME, entry);
}

void listNotice(HWND dialog, int list, UINT notification) {
  if (notification == LBN_SELCHANGE) showSelectedEntry(dialog, list);
  // Posted rather than sent, so the list's notification is over before OK refills the lists or
  // ends the dialog. The name was put in the field by the selection change.
  if (notification == LBN_DBLCLK) PostMessage(dialog, WM_COMMAND, IDOK, 0);
}

void command(HWND dialog, int id, UINT notification) {
  switch (id) {
    case IDOK:
      pressOk(dialog);
      return;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return;
    case IDC_FILE_NAME:
      enableOkOnText(dialog, id, notification);
      return;
    case IDC_FILE_LIST:
    case IDC_FOLDER_LIST:
      listNotice(dialog, id, notification);
      return;
    case IDC_FORMAT_PANEL:
      toggleFormatPanel(dialog);
      return;
    default:
      break;
  }
  // Storage buttons adjust the depths at once; depth and interlace controls match no rule here,
  // and their marks are read when OK is pressed.
  for (const StorageRule &rule : kStorageRules) {
    if (id == controlOf(rule.storage)) chooseStorage(dialog, rule.storage);
  }
}

}  // namespace

void enableOkOnText(HWND dialog, int control, UINT notification) {
  // Text set by the program also raises EN_CHANGE, so emptying the field for a new listing
  // disables OK as deleting the text by hand does.
  if (notification != EN_CHANGE) return;
  EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLength(GetDlgItem(dialog, control)) > 0 ? TRUE : FALSE);
}

BOOL DLGFNOPEN(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      initialise(dialog);
      return TRUE;
    case WM_COMMAND:
      // The control id is the whole of wParam and the notification the high word of lParam, the
      // 16-bit Windows layout; listNotice posts its IDOK to suit.
      command(dialog, static_cast<int>(wParam), HIWORD(static_cast<uintptr_t>(lParam)));
      return TRUE;
    default:
      return FALSE;
  }
}

int16_t fileDialog(HWND owner, const char *title, uint32_t modeAndFlags, const char *patterns, char *name, int nameSize,
                   uint16_t *format) {
  call = FileDialogCall{};
  call.title = title;
  // The low word is the open mode and the high word the flags: 0x00054000 gives mode 0x4000 and
  // flags 5.
  call.openMode = static_cast<uint16_t>(modeAndFlags & 0xFFFF);
  call.flags = static_cast<uint16_t>(modeAndFlags >> 16);
  call.format = format != nullptr ? *format : 0;
  copyText(call.patterns, kTextSize, patterns);
  // A longer name would be cut to a different one; the field starts empty.
  if (std::strlen(name) <= static_cast<size_t>(kDialogTextLength)) copyText(call.name, kTextSize, name);
  int result = DialogBox(GetWindowInstance(owner), kFileDialogTemplate, owner, DLGFNOPEN);
  // The empty result also catches a dialog that could not be created, whose -1 would otherwise
  // look like a new file's name. The caller's name and format stay untouched.
  if (result == 0 || call.result[0] == '\0') return 0;
  copyText(name, nameSize, call.result);
  if (format != nullptr) *format = call.format;
  return static_cast<int16_t>(result);
}
