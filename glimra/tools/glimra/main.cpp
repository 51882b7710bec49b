// The viewer program: the viewer on the desktop's Qt host. Its options are
// read by getopt_long; the words after them are joined with blanks into its
// one file name ("--" first for a name that starts with '-').
#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "glimra/app/early_decode.h"
#include "glimra/app/program_entry.h"
#include "glimra/platform/qt/qt_host.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char *kUsage =
    "Usage: glimra [-h|--help] [-V|--version] [--] [FILE]\n"
    "Shows a GIF, BMP or RLE picture in a window, from FILE when one is named.\n"
    "The words after the options are joined with blanks into one file name.\n"
    "\n"
    "  -h, --help     show this text and end\n"
    "  -V, --version  show the version and end\n"
    "\n"
    "An animated GIF plays as its frames say; transparent pixels show on a\n"
    "grey and white checkerboard. Keys in the window, besides the scrolling\n"
    "keys and F2:\n"
    "  Space          pause or resume the frames\n"
    "  N, B           the next or the previous frame, while paused\n"
    "\n"
    "Exit status: 0 after the window is closed, 1 without a display, 2 for bad\n"
    "usage, 3 when FILE cannot be opened.\n";

// Text printed on stdout, or a failure when it could not be written.
int answer(const char *text) {
  errno = 0;
  if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return kExitDone;
  std::fprintf(stderr, "glimra: standard output: %s\n", std::strerror(errno != 0 ? errno : EIO));
  return kExitFailed;
}

bool setInEnvironment(const char *name) {
  const char *value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Qt aborts, with a core dump, a program it finds no display for; a shell
// without one is told so instead. A platform chosen in QT_QPA_PLATFORM is
// left to Qt.
bool haveDisplay() {
  return setInEnvironment("QT_QPA_PLATFORM") || setInEnvironment("DISPLAY") || setInEnvironment("WAYLAND_DISPLAY");
}

std::string joinedWords(int first, int argc, char **argv) {
  std::string line;
  for (int i = first; i < argc; ++i) {
    if (i > first) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace

int main(int argc, char **argv) {
  static const option kLongs[] = {
      {"help", no_argument, nullptr, 'h'}, {"version", no_argument, nullptr, 'V'}, {nullptr, 0, nullptr, 0}};
  opterr = 0;
  // '+': the first word of the file name ends the options.
  int code;
  while ((code = getopt_long(argc, argv, "+hV", kLongs, nullptr)) != -1) {
    switch (code) {
      case 'h':
        return answer(kUsage);
      case 'V':
        return answer("glimra " GLIMRA_VERSION "\n");
      default:
        if (optopt == 'h' || optopt == 'V') {
          std::fprintf(stderr, "glimra: option '%s' takes no value\n", argv[optind - 1]);
        } else if (optopt != 0) {
          std::fprintf(stderr, "glimra: unknown option '-%c'\n", optopt);
        } else {
          std::fprintf(stderr, "glimra: unknown option '%s'\n", argv[optind - 1]);
        }
        std::fputs("Try 'glimra --help'.\n", stderr);
        return kExitUsage;
    }
  }
  if (!haveDisplay()) {
    std::fputs("glimra: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
    return kExitFailed;
  }
  const std::string line = joinedWords(optind, argc, argv);
  // The picture decodes while the window system starts.
  startEarlyDecode(line.c_str());
  return glimra::qt::runOnQtHostWithLine(argv[0], line.c_str(), glimraMain);
}
