/*
 * Carries an image command from its arguments to the written file. Parsing joins the shared output
 * options to the command's own and settles the output path, opening makes the input the viewer's
 * current image, and writing brings that image to the wanted depth and compression before saving
 * it as GIF or BMP. The image passes between these steps in the global viewer state, so a command
 * changes it there after opening and before writing.
 */
#include "glimra/tools/glimra-tool/image_io.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "glimra/app/current_image.h"
#include "glimra/app/image_saving.h"
#include "glimra/app/open_image.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/dib_model.h"
#include "glimra/ops/device_bitmap.h"
#include "glimra/tools/glimra-tool/commands.h"
#include "glimra/tools/glimra-tool/tool_messages.h"

static void addOutputOptions(std::vector<ToolOption> *options, OutputOptions *out) {
  const auto flag = [](bool *set) {
    return [set](const char *) {
      *set = true;
      return std::string();
    };
  };
  options->push_back({"gif", 'g', nullptr, flag(&out->forceGif)});
  options->push_back({"bmp", 'B', nullptr, flag(&out->forceBmp)});
  options->push_back({"rle", 'r', nullptr, flag(&out->rle)});
  options->push_back({"interlace", 'i', nullptr, flag(&out->interlace)});
  options->push_back({"bpp", 'b', "1|4|8|24", [out](const char *value) {
                        for (const int depth : {1, 4, 8, 24}) {
                          // Compared as text, so "08" or "8x" is refused with no number parsing.
                          if (std::to_string(depth) != value) continue;
                          out->bitCount = depth;
                          return std::string();
                        }
                        return std::string("give 1, 4, 8 or 24");
                      }});
}

// Unless --gif or --bmp says the format, an output name ends in an extension
// the tool writes, or in none: a name that promises another format would
// silently get a BMP.
static bool writableName(const OutputOptions &out) {
  if (out.forceGif || out.forceBmp) return true;
  // Only the part after the last slash is searched for a dot: "dir.v2/out" has the base "out" and
  // so no extension.
  const char *base = std::strrchr(out.path, '/');
  base = base ? base + 1 : out.path;
  const char *dot = std::strrchr(base, '.');
  // A dot that starts the base name marks a hidden file, not an extension.
  if (!dot || dot == base) return true;
  for (const char *extension : {".gif", ".bmp", ".rle", ".dib"}) {
    if (strcasecmp(dot, extension) == 0) return true;
  }
  std::fprintf(stderr, "glimra-tool: '%s': name the output .gif, .bmp, .rle or .dib, or give --gif or --bmp\n",
               out.path);
  return false;
}

ArgumentParse parseImageCommand(int argc, char **argv, std::vector<ToolOption> options, OutputOptions *out,
                                std::vector<const char *> *operands, std::initializer_list<const char *> operandNames) {
  // options is this function's own copy, so the caller's list doesn't grow.
  addOutputOptions(&options, out);
  const ArgumentParse parse = parseToolArguments(argc, argv, options, operandNames, operands);
  if (parse != ArgumentParse::kParsed) return parse;
  // The output must be the second operand name. The path is borrowed from the operands, not
  // copied.
  out->path = (*operands)[1];
  // Refused here because writeOutputImage looks at forceGif first and would quietly ignore --bmp.
  if (out->forceGif && out->forceBmp) {
    usageError(argv[0], "--gif and --bmp cannot both be given");
    return ArgumentParse::kBad;
  }
  return writableName(*out) ? ArgumentParse::kParsed : ArgumentParse::kBad;
}

// The caller owns the handle answered and closes it with _lclose; on HFILE_ERROR the reason has
// been printed.
int openInputFile(const char *path) {
  OFSTRUCT info;
  const HFILE file = OpenFile(path, &info, OF_READ);
  if (file == HFILE_ERROR) {
    const std::string text = std::string("Can't open file '") + path + "'";
    toolMessage(text.c_str(), info.nErrCode);
  }
  return file;
}

bool openInputImage(const char *path) {
  // The viewer's Open says the same but cannot give the system's reason.
  const HFILE file = openInputFile(path);
  if (file == HFILE_ERROR) return false;
  _lclose(file);
  // The name has to be set first, as openImage is given no path.
  setFileName(path);
  return openImage(nullptr);
}

static bool endsWithGif(const char *path) {
  // The length test keeps the pointer to the last four characters inside the string.
  const size_t length = std::strlen(path);
  return length >= 4 && strcasecmp(path + length - 4, ".gif") == 0;
}

// The compression asked for at bitCount bits; -1 when --rle cannot give one.
static int32_t chosenCompression(const OutputOptions &options, bool gif, int bitCount) {
  // The BI_ values are zero or more, which leaves -1 free to mean failure; the caller tests for it
  // before casting to unsigned.
  if (!options.rle) return BI_RGB;
  if (gif) return -1;
  if (bitCount == 8) return BI_RLE8;
  if (bitCount == 4) return BI_RLE4;
  return -1;
}

// Makes imageDib hold the image at bitCount bits and the compression,
// converting through the device bitmap when it differs; false when no
// converted block can be had.
static bool prepareDib(int bitCount, uint32_t compression) {
  BITMAPINFOHEADER header;
  if (!readDibInfo(viewer.imageHeader, &header) || !viewer.imageDib) return false;
  // An uncompressed 8-bit image saved at 8 bits without --rle stops here, so its block and
  // transparent index stay as they were.
  if (header.biBitCount == bitCount && header.biCompression == compression) return true;
  // Other colours: a transparent one is gone.
  viewer.transparentIndex = -1;
  // A device bitmap already at hand is used again; one is made from the block only when there is
  // none.
  if (!viewer.imageBitmap) viewer.imageBitmap = dibToBitmap(viewer.imageDib, viewer.imagePalette);
  if (!viewer.imageBitmap) return false;
  HGLOBAL converted = bitmapToDib(viewer.imageBitmap, compression, bitCount, viewer.imagePalette);
  if (!converted) return false;
  // The header pointer can be the block itself, so it moves to the new block before the old one is
  // freed, or it would be left dangling.
  if (viewer.imageHeader == viewer.imageDib) viewer.imageHeader = converted;
  GlobalFree(viewer.imageDib);
  viewer.imageDib = converted;
  return true;
}

int writeOutputImage(const OutputOptions &options) {
  // An option beats the name: "a.gif" with --bmp becomes a BMP. Without either option, "a.GIF" is
  // a GIF and "a.rle" a BMP, which is compressed only when --rle is given.
  const bool gif = options.forceGif || (!options.forceBmp && endsWithGif(options.path));
  if (options.interlace && !gif) {
    std::fprintf(stderr, "glimra-tool: --interlace is for a GIF output only\n");
    return kExitUsage;
  }
  BITMAPINFOHEADER header;
  if (!readDibInfo(viewer.imageHeader, &header)) return kExitFailed;
  // A bitCount of 0 means --bpp wasn't given, and the image keeps its depth: a 24-bit image bound
  // for "a.gif" then fails the next test, as 24 is over 8.
  const int bitCount = options.bitCount != 0 ? options.bitCount : header.biBitCount;
  if (gif && bitCount > 8) {
    std::fprintf(stderr, "glimra-tool: a GIF holds at most 8 bits per pixel; give --bpp 8, 4 or 1\n");
    return kExitUsage;
  }
  const int32_t compression = chosenCompression(options, gif, bitCount);
  if (compression < 0) {
    std::fprintf(stderr, "glimra-tool: --rle writes a BMP of 4 or 8 bits per pixel only\n");
    return kExitUsage;
  }
  // Conversion comes after the usage checks, so refused options leave the current image unchanged.
  if (!prepareDib(bitCount, static_cast<uint32_t>(compression))) {
    toolMessage("Unable to save the specified file");
    return kExitFailed;
  }
  // Cleared so that an error left by an earlier call isn't printed as the reason this save failed.
  errno = 0;
  const bool written = gif ? writeGif(options.path, viewer.imageDib, options.interlace, viewer.transparentIndex)
                           : writeBmp(options.path, viewer.imageDib);
  if (written) return kExitDone;
  const std::string text =
      std::string(gif ? "Unable to save GIF File" : "Unable to save the specified file") + " '" + options.path + "'";
  toolMessage(text.c_str(), errno);
  return kExitFailed;
}
