// The template "DlgOpenBox": name field, file and folder lists, the current
// folder, Ok, Cancel, "Format>>" and the format panel, with the two corner
// markers that the dialog shrinks and grows to.
#include <iterator>

#include "glimra/app/file_dialog.h"

namespace {

// An automatic radio button clears the others in its group, and a group runs from one WS_GROUP
// item to the next in table order.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
// LBS_STANDARD includes LBS_NOTIFY, without which the lists would not send the selection and
// double-click notices that listNotice acts on.
constexpr DWORD kList = LBS_STANDARD | WS_TABSTOP;

// The order matters: it sets the tab order and the radio groups. "1 bpp" and "RLE 4" carry
// WS_GROUP, so a depth and a storage can be marked together. The shrunk marker ends at 185 + 9 =
// 194, just left of the radio buttons at 195.
const DialogItemTemplate kItems[] = {
    {EDIT_CLASS, WS_BORDER | ES_AUTOHSCROLL | WS_GROUP | WS_TABSTOP, 45, 6, 130, 12, IDC_FILE_NAME, ""},
    {STATIC_CLASS, SS_LEFT | SS_NOPREFIX, 70, 22, 110, 9, IDC_FOLDER_PATH, ""},
    {LISTBOX_CLASS, kList, 5, 24, 60, 49, IDC_FILE_LIST, ""},
    {LISTBOX_CLASS, kList, 70, 32, 60, 49, IDC_FOLDER_LIST, ""},
    {BUTTON_CLASS, BS_DEFPUSHBUTTON | WS_TABSTOP, 136, 41, 45, 14, IDOK, "Ok"},
    {BUTTON_CLASS, BS_PUSHBUTTON | WS_TABSTOP, 136, 61, 45, 14, IDCANCEL, "Cancel"},
    {BUTTON_CLASS, BS_PUSHBUTTON | WS_TABSTOP, 136, 81, 45, 14, IDC_FORMAT_PANEL, "Format>>"},
    {BUTTON_CLASS, kRadio | WS_GROUP, 195, 11, 50, 12, kFormatControlBase + kFormat1Bpp, "1 bpp"},
    {BUTTON_CLASS, kRadio, 195, 23, 50, 12, kFormatControlBase + kFormat4Bpp, "4 bpp"},
    {BUTTON_CLASS, kRadio, 195, 35, 50, 12, kFormatControlBase + kFormat8Bpp, "8 bpp"},
    {BUTTON_CLASS, kRadio, 195, 47, 50, 12, kFormatControlBase + kFormat24Bpp, "24 bpp"},
    {STATIC_CLASS, SS_BLACKRECT, 192, 64, 47, 1, -1, ""},
    {BUTTON_CLASS, kRadio | WS_GROUP, 195, 67, 50, 12, kFormatControlBase + kFormatRle4, "RLE 4"},
    {BUTTON_CLASS, kRadio, 195, 79, 50, 12, kFormatControlBase + kFormatRle8, "RLE 8"},
    {BUTTON_CLASS, kRadio, 195, 91, 50, 12, kFormatControlBase + kFormatRgb, "RGB"},
    {BUTTON_CLASS, kRadio, 195, 104, 50, 12, kFormatControlBase + kFormatGif, "GIF"},
    {STATIC_CLASS, SS_LEFT, 5, 7, 40, 10, -1, "Filename:"},
    {STATIC_CLASS, SS_LEFT, 185, 95, 9, 10, IDC_SHRUNK_CORNER, ""},
    {STATIC_CLASS, SS_LEFT, 236, 117, 11, 10, IDC_FULL_CORNER, ""},
    {BUTTON_CLASS, BS_AUTOCHECKBOX | BS_LEFTTEXT | WS_TABSTOP, 127, 104, 58, 12, kFormatControlBase + kFormatInterlace,
     "Interlace GIF"},
};

}  // namespace

// 247 by 127 is the grown size, the same as the far corner of the full marker (236 + 11 and 117 +
// 10). initialise shrinks the dialog from there, so moving that marker means changing this size
// too.
const DialogTemplate kFileDialogBox = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    30,
    35,
    247,
    127,
    "File Open",
    "Helv",
    8,
    kItems,
    std::size(kItems),
};
