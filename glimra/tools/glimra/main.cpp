// The viewer program: the viewer on the desktop's Qt host, the arguments
// after the program name joined with blanks as its one file name. --help and
// --version answer on their own; a file of that name is reached as ./--help.
#include <cstdio>
#include <cstring>

#include "glimra/app/program_entry.h"
#include "glimra/platform/qt/qt_host.h"

namespace {

constexpr const char *kUsage =
    "Usage: glimra [FILE]\n"
    "Shows a GIF, BMP or RLE picture in a window, from FILE when one is named.\n"
    "The words after the program name are joined with blanks into one file name.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n";

}  // namespace

int main(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("glimra " GLIMRA_VERSION);
    return 0;
  }
  return glimra::qt::runOnQtHost(argc, argv, glimraMain);
}
