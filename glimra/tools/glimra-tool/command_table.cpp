/*
 * Keeps the subcommands in one table, each row pairing a name with its argument text and the
 * function that runs it. The lookup and both usage printers read that table, so a new row is found
 * and listed with no other change in this file.
 */
#include <cstring>

#include "glimra/tools/glimra-tool/commands.h"

static const ToolCommand kCommands[] = {
    {"info", "FILE", runInfo},
    {"convert", "IN OUT [-f|--frame N] [-g|--gif | -B|--bmp] [-b|--bpp 1|4|8|24] [-r|--rle] [-i|--interlace]",
     runConvert},
    {"resize", "IN OUT (-t|--times 2|3 | -s|--shrink 2|3 | -T|--to WxH [-k|--keep-aspect]) [output options]",
     runResize},
    {"dither", "IN OUT (-v|--vga16 | -a|--alt16 | -m|--mono) [-n|--no-shadow] [output options]", runDither},
    {"mirror", "IN OUT [output options]", runMirror},
    {"flip", "IN OUT [output options]", runFlip},
    {"trim", "IN OUT LEFT TOP RIGHT BOTTOM [output options]", runTrim},
    {"frames", "IN OUTDIR [-c|--background RRGGBB]", runFrames},
};

// The whole name must match, case included: "info" is found, "Info" and "inf" answer null. name
// itself must not be null, since strcmp reads it.
const ToolCommand *findToolCommand(const char *name) {
  for (const ToolCommand &command : kCommands) {
    if (std::strcmp(name, command.name) == 0) return &command;
  }
  return nullptr;
}

void printCommandUsage(const ToolCommand &command, FILE *stream) {
  std::fprintf(stream, "usage: glimra-tool %s %s\n", command.name, command.usage);
}

void printToolUsage(FILE *stream) {
  std::fprintf(stream,
               "usage: glimra-tool [-h|--help] [-V|--version] COMMAND ARGUMENTS\n"
               "commands:\n");
  for (const ToolCommand &command : kCommands)
    std::fprintf(stream, "  glimra-tool %s %s\n", command.name, command.usage);
  // These exit statuses repeat the values in exit_codes.h as plain text, so a change there must be
  // made here too.
  std::fprintf(stream,
               "output options: -g|--gif, -B|--bmp, -b|--bpp 1|4|8|24, -r|--rle, -i|--interlace\n"
               "exit status: 0 done, 1 the job failed (the reason on stderr), 2 bad usage\n");
}
