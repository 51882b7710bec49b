// The viewer program: start-up and the message loop.
#ifndef GLIMRA_APP_PROGRAM_ENTRY_H
#define GLIMRA_APP_PROGRAM_ENTRY_H

#include "glimra/platform/platform.h"

// Starts the viewer: registers its resources and (for the first instance,
// previous none) the window classes "Glimra" and "GlimraZ", associates the
// file types, opens the main window at half the screen on the image named
// by commandLine (the whole text is one file name) and runs the message
// loop. Answers the exit code: 0 after a normal close or when the program
// cannot start, 3 when the command-line file cannot be opened.
int runViewer(HINSTANCE instance, HINSTANCE previous, const char *commandLine, int showState);

// runViewer as the first instance, shown normally: the entry the hosts run.
int glimraMain(HINSTANCE instance, const char *commandLine);

#endif
