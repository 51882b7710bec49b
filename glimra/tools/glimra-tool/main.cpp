// glimra-tool: the viewer's image formats and operations on the command line,
// without a window.
#include <cstdio>
#include <cstring>

#include "glimra/tools/glimra-tool/commands.h"
#include "glimra/tools/glimra-tool/tool_host.h"

static const ToolCommand kCommands[] = {
    {"info", "FILE", runInfo},
    {"convert", "IN OUT [--gif | --bmp] [--bpp 1|4|8|24] [--rle] [--interlace]", runConvert},
    {"resize", "IN OUT (--times 2|3 | --shrink 2|3 | --to WxH [--keep-aspect]) [output options]", runResize},
    {"dither", "IN OUT (--vga16 | --alt16 | --mono) [--no-shadow] [output options]", runDither},
    {"mirror", "IN OUT [output options]", runMirror},
    {"flip", "IN OUT [output options]", runFlip},
    {"trim", "IN OUT LEFT TOP RIGHT BOTTOM [output options]", runTrim},
};

static void printUsage(FILE *stream) {
  std::fprintf(stream, "usage:\n");
  for (const ToolCommand &command : kCommands)
    std::fprintf(stream, "  glimra-tool %s %s\n", command.name, command.usage);
}

int main(int argc, char **argv) {
  if (argc < 2) {
    printUsage(stderr);
    return kExitUsage;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    printUsage(stdout);
    return kExitDone;
  }
  for (const ToolCommand &command : kCommands) {
    if (std::strcmp(argv[1], command.name) != 0) continue;
    startToolHost();
    int code = command.run(argc - 2, argv + 2);
    if (code == kExitDone && toolWarned()) code = kExitFailed;
    if (code == kExitUsage) std::fprintf(stderr, "usage: glimra-tool %s %s\n", command.name, command.usage);
    return code;
  }
  std::fprintf(stderr, "glimra-tool: unknown command '%s'\n", argv[1]);
  printUsage(stderr);
  return kExitUsage;
}
