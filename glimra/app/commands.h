// The command dispatcher: what each menu command and accelerator does.
#ifndef GLIMRA_APP_COMMANDS_H
#define GLIMRA_APP_COMMANDS_H

#include <cstdint>

#include "glimra/platform/platform.h"

// Carries out command number command (1001 to 1060) for the main window;
// numbers outside the table do nothing. Answers 0 when Copy or Save gave up,
// else 1.
int16_t doCommand(HWND window, UINT command);

#endif
