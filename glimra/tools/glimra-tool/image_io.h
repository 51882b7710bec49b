// What every glimra-tool command that reads an image and writes one shares:
// the arguments IN OUT with the output options, opening IN the way the viewer
// opens a file, and writing OUT the way the viewer's Save does.
#ifndef GLIMRA_TOOLS_GLIMRA_TOOL_IMAGE_IO_H
#define GLIMRA_TOOLS_GLIMRA_TOOL_IMAGE_IO_H

// --gif | --bmp, --bpp N, --rle, --interlace.
struct OutputOptions {
  const char *path = nullptr;
  bool forceGif = false;
  bool forceBmp = false;
  int bitCount = 0;  // 0: the image's own
  bool rle = false;
  bool interlace = false;
};

enum class OptionParse { kNotOption, kTaken, kBad };

// Takes the output option at argv[*index] with its value, leaving *index on
// the last argument used; kNotOption when argv[*index] is none of them, kBad
// for a bad or missing value.
OptionParse takeOutputOption(int argc, char **argv, int *index, OutputOptions *out);

// Takes one option of a command's own at argv[*index], as takeOutputOption.
using CommandOption = OptionParse (*)(int argc, char **argv, int *index, void *context);

// Parses "IN OUT" and the output options in any order; a command's own
// options go to extra (may be null) with context. False on bad usage.
bool parseInOut(int argc, char **argv, const char **in, OutputOptions *out, CommandOption extra, void *context);

// Makes the file the current image as the viewer's Open does, with the whole
// image decoded into memory; false once the viewer's warning was shown.
bool openInputImage(const char *path);

// Writes the current image to options.path as the viewer's Save does: GIF
// for --gif or a name ending in .gif (any case), else BMP, at the bit count
// and compression asked for, converting through the device bitmap. Answers
// an exit code (kExitUsage when --rle or --interlace do not fit the output).
int writeOutputImage(const OutputOptions &options);

#endif
