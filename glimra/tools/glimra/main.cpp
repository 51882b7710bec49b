// The viewer program: the viewer on the desktop's Qt host, the arguments
// after the program name joined with blanks as its one file name.
#include "glimra/app/program_entry.h"
#include "glimra/platform/qt/qt_host.h"

int main(int argc, char **argv) { return glimra::qt::runOnQtHost(argc, argv, glimraMain); }
