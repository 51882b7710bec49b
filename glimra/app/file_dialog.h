// The viewer's own file dialog for opening and saving: a name field, the
// files that match the patterns, the sub-folders, the current folder and,
// on request, a panel of formats to save in.
#ifndef GLIMRA_APP_FILE_DIALOG_H
#define GLIMRA_APP_FILE_DIALOG_H

#include <cstdint>

#include "glimra/platform/platform.h"

// The dialog's template name and its control numbers.
inline constexpr const char *kFileDialogTemplate = "DlgOpenBox";
constexpr int IDC_FILE_NAME = 101;
constexpr int IDC_FILE_LIST = 102;
constexpr int IDC_FOLDER_LIST = 103;
constexpr int IDC_FOLDER_PATH = 104;
constexpr int IDC_FORMAT_PANEL = 106;
constexpr int IDC_FULL_CORNER = 107;
constexpr int IDC_SHRUNK_CORNER = 108;
// Format word bit b stands for control kFormatControlBase + b.
constexpr int kFormatControlBase = 0xF000;

// Dialog flags (the high half of fileDialog's mode and flags).
constexpr uint16_t kMustExist = 0x01;
constexpr uint16_t kNoPatternInName = 0x02;
constexpr uint16_t kSaving = 0x04;
constexpr uint16_t kOpenLabel = 0x08;
constexpr uint16_t kNoFormatPanel = 0x10;

// Format word bits.
constexpr uint16_t kFormat1Bpp = 0x001;
constexpr uint16_t kFormat4Bpp = 0x002;
constexpr uint16_t kFormat8Bpp = 0x004;
constexpr uint16_t kFormat24Bpp = 0x008;
constexpr uint16_t kFormatRle4 = 0x010;
constexpr uint16_t kFormatRle8 = 0x020;
constexpr uint16_t kFormatRgb = 0x040;
constexpr uint16_t kFormatGif = 0x080;
constexpr uint16_t kFormatInterlace = 0x100;
constexpr uint16_t kFormatDepths = kFormat1Bpp | kFormat4Bpp | kFormat8Bpp | kFormat24Bpp;
constexpr uint16_t kFormatStorages = kFormatRle4 | kFormatRle8 | kFormatRgb | kFormatGif;

// The most characters a typed name, a pattern list or a folder text holds
// in the dialog (its buffers are one more).
constexpr int kDialogTextLength = 127;

// Runs the dialog over owner. modeAndFlags: the OpenFile mode in the low
// half, the dialog flags in the high half. patterns: "*.BMP; *.RLE; *.GIF"
// and the like. name (nameSize bytes): the name to start from; format: the
// format word, or null. Answers 0 when cancelled, else OpenFile's answer for
// the chosen name (-1 when it does not exist and need not), with the name
// (fully qualified when it exists) in name and the chosen format in *format.
int16_t fileDialog(HWND owner, const char *title, uint32_t modeAndFlags, const char *patterns, char *name, int nameSize,
                   uint16_t *format);
// The dialog's procedure.
BOOL DLGFNOPEN(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Lists the folder named before the first pattern (the current one when
// none) and the files in it that match the patterns; the folder becomes
// current. Answers where the patterns begin in the text, -1 (the lists
// kept) when the folder cannot be entered or listed.
int fillFileLists(HWND dialog, const char *patterns);
// Enables Ok while the name field holds text (on its EN_CHANGE).
void enableOkOnText(HWND dialog, int control, UINT notification);

// The dialog template "DlgOpenBox".
extern const DialogTemplate kFileDialogBox;

#endif
