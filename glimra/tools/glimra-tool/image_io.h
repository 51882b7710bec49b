// What every glimra-tool command that reads an image and writes one shares:
// the arguments IN OUT with the output options, opening IN the way the viewer
// opens a file, and writing OUT the way the viewer's Save does.
#ifndef GLIMRA_TOOLS_GLIMRA_TOOL_IMAGE_IO_H
#define GLIMRA_TOOLS_GLIMRA_TOOL_IMAGE_IO_H

#include "glimra/tools/glimra-tool/tool_options.h"

// --gif | --bmp, --bpp N, --rle, --interlace.
struct OutputOptions {
  const char *path = nullptr;
  bool forceGif = false;
  bool forceBmp = false;
  int bitCount = 0;  // 0: the image's own
  bool rle = false;
  bool interlace = false;
};

// Parses a command that reads an image and writes one: operands IN, OUT
// and any more the command names (its own options in options), and the
// output options into *out, OUT in out->path. Refuses --gif with --bmp, and
// an OUT whose extension names a format the tool does not write.
ArgumentParse parseImageCommand(int argc, char **argv, std::vector<ToolOption> options, OutputOptions *out,
                                std::vector<const char *> *operands,
                                std::initializer_list<const char *> operandNames = {"IN", "OUT"});

// Opens path for reading; HFILE_ERROR once "Can't open file" was printed
// with the system's reason.
int openInputFile(const char *path);

// Makes the file the current image as the viewer's Open does, with the whole
// image decoded into memory; false once the warning was printed.
bool openInputImage(const char *path);

// Writes the current image to options.path as the viewer's Save does: GIF
// for --gif or a name ending in .gif (any case), else BMP, at the bit count
// and compression asked for, converting through the device bitmap. Answers
// an exit code (kExitUsage when --rle or --interlace do not fit the output).
int writeOutputImage(const OutputOptions &options);

#endif
