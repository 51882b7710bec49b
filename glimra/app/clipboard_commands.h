// Copy and Paste: the current image offered to other programs, made only
// when one asks, and a picture or palette taken from the clipboard.
#ifndef GLIMRA_APP_CLIPBOARD_COMMANDS_H
#define GLIMRA_APP_CLIPBOARD_COMMANDS_H

#include <cstdint>

#include "glimra/platform/platform.h"

// The file name of a pasted picture: no file holds it.
constexpr const char *kClipboardName = "<Clipboard>";

// Offers CF_DIB, CF_BITMAP and CF_PALETTE for delayed rendering, the main
// window becoming the clipboard's owner. Answers 0 without an image or
// when the clipboard cannot be opened, else 1.
int16_t copyToClipboard(HWND window);

// Hands the clipboard the format made from the image and selection current
// now (WM_RENDERFORMAT); nothing when it cannot be made.
void renderFormat(UINT format);
// All three, in order (WM_RENDERALLFORMATS).
void renderAllFormats();

// Makes a copy of the clipboard's picture the current image kClipboardName:
// its DIB with its palette (or one from its colours), else its device
// bitmap through its palette (or the default palette). A picture whose
// header the viewer cannot use is refused and the image kept.
void pasteFromClipboard(HWND window);

// Replaces the image's palette by a copy of the clipboard's; it shows at
// the next paint.
void pastePaletteFromClipboard();

// Whether the clipboard holds a picture, and a palette.
bool clipboardHasPicture();
bool clipboardHasPalette();

#endif
