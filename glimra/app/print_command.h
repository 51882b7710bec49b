// Printing the image, or the selected part of it, on one page of the
// printer named in the initialisation file, or of the one chosen in the
// desktop's print dialog.
#ifndef GLIMRA_APP_PRINT_COMMAND_H
#define GLIMRA_APP_PRINT_COMMAND_H

#include "glimra/platform/platform.h"

// The print command: the picture scaled to the page's width less an inch,
// half an inch from the left and an inch from the top, under the window's
// title as the document name, on the printer of the [windows] "device"
// entry. Nothing happens without an image; a printer that cannot print
// says why in a warning.
void printCommand(HWND window);

// The same on the printer, paper and copies chosen in the desktop's print
// dialog, which starts at the entry's printer; nothing when it is
// cancelled.
void printChoosingCommand(HWND window);

// Draws what is printed (the selection, or the whole image) into the
// target rectangle: from the image in memory, else from its file.
void printImage(HWND window, HDC dc, int x0, int y0, int width, int height);

#endif
