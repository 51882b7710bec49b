// The desktop host: every top-level window of the layer as a real Qt window.
#ifndef GLIMRA_PLATFORM_QT_QT_HOST_H
#define GLIMRA_PLATFORM_QT_QT_HOST_H

#include "glimra/platform/core/types.h"

class QWidget;
class QMenuBar;

namespace glimra::qt {

// Starts Qt with the program's arguments, installs the host, and runs
// programMain with a new instance and the command line (the arguments after
// the program name joined by spaces). Answers programMain's result.
int runOnQtHost(int argc, char **argv, int (*programMain)(HINSTANCE instance, const char *cmdLine));

// runOnQtHost with the command line given whole: Qt sees none of it.
int runOnQtHostWithLine(char *program, const char *commandLine,
                        int (*programMain)(HINSTANCE instance, const char *cmdLine));

// The desktop window of a top-level window, its client widget and its menu
// bar; null when there is none.
QWidget *desktopWindowOf(HWND window);
QWidget *clientWidgetOf(HWND window);
QMenuBar *menuBarOf(HWND window);

}  // namespace glimra::qt

#endif
