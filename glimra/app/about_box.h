// The About box and the running of modal dialogs.
#ifndef GLIMRA_APP_ABOUT_BOX_H
#define GLIMRA_APP_ABOUT_BOX_H

#include "glimra/platform/platform.h"

// Runs dialog template number templateNumber of the owner's instance
// modally over owner; answers the value the dialog ended with (-1 when it
// could not be shown).
int runModalDialog(WORD templateNumber, HWND owner, DLGPROC procedure);

// The About box's procedure: it closes only through "Ok" or Enter (command
// 1, answered 1); Escape and the Close command are ignored.
BOOL APPABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
