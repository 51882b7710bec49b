/*
 * Carries a command from its arguments to the written file. parseInOut sorts the arguments into
 * two names and the options, openInputImage loads the first name into the shared viewer state, and
 * writeOutputImage converts and saves whatever image that state holds by then. A command makes its
 * own change between the last two calls, so their order matters. Format, bit count and compression
 * are settled before the image is converted, so a combination that does not fit ends with a usage
 * error and no output.
 */
#include "glimra/tools/glimra-tool/image_io.h"

#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "glimra/app/current_image.h"
#include "glimra/app/open_image.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/warning.h"
#include "glimra/image/bmp_writer.h"
#include "glimra/image/device_bitmap.h"
#include "glimra/image/dib_model.h"
#include "glimra/image/gif_writer.h"
#include "glimra/tools/glimra-tool/commands.h"

// Only the exact texts pass, so "08" or "8x" is refused and atoi needs no error check.
static bool parseBitCount(const char *text, int *out) {
  static const char *const kDepths[] = {"1", "4", "8", "24"};
  for (const char *depth : kDepths) {
    if (std::strcmp(text, depth) == 0) {
      *out = std::atoi(depth);
      return true;
    }
  }
  return false;
}

OptionParse takeOutputOption(int argc, char **argv, int *index, OutputOptions *out) {
  const char *arg = argv[*index];
  if (std::strcmp(arg, "--gif") == 0) {
    out->forceGif = true;
  } else if (std::strcmp(arg, "--bmp") == 0) {
    out->forceBmp = true;
  } else if (std::strcmp(arg, "--rle") == 0) {
    out->rle = true;
  } else if (std::strcmp(arg, "--interlace") == 0) {
    out->interlace = true;
  } else if (std::strcmp(arg, "--bpp") == 0) {
    // The value is checked before the index moves. With --bpp at index 3 the index ends on 4, and
    // the caller's loop goes on from 5.
    if (*index + 1 >= argc || !parseBitCount(argv[*index + 1], &out->bitCount)) return OptionParse::kBad;
    ++*index;
  } else {
    return OptionParse::kNotOption;
  }
  // Tested after each option taken, so --gif and --bmp together are refused in either order.
  return out->forceGif && out->forceBmp ? OptionParse::kBad : OptionParse::kTaken;
}

// Unless --gif or --bmp says the format, an output name ends in an extension
// the tool writes, or in none: a name that promises another format would
// silently get a BMP.
static bool writableName(const OutputOptions &out) {
  if (out.forceGif || out.forceBmp) return true;
  const char *base = std::strrchr(out.path, '/');
  // Looking only after the last slash keeps a dot in a directory name from counting: "a.b/out" has
  // no extension. Nor does a name whose only dot is its first character.
  base = base ? base + 1 : out.path;
  const char *dot = std::strrchr(base, '.');
  if (!dot || dot == base) return true;
  for (const char *extension : {".gif", ".bmp", ".rle", ".dib"}) {
    if (strcasecmp(dot, extension) == 0) return true;
  }
  std::fprintf(stderr, "glimra-tool: '%s': name the output .gif, .bmp, .rle or .dib, or give --gif or --bmp\n",
               out.path);
  return false;
}

bool parseInOut(int argc, char **argv, const char **in, OutputOptions *out, CommandOption extra, void *context) {
  const char *names[2] = {nullptr, nullptr};
  int nameCount = 0;
  for (int i = 0; i < argc; ++i) {
    OptionParse parsed = takeOutputOption(argc, argv, &i, out);
    // The shared options go first, so a command's own parser sees only what they did not take.
    if (parsed == OptionParse::kNotOption && extra) parsed = extra(argc, argv, &i, context);
    if (parsed == OptionParse::kBad) return false;
    if (parsed == OptionParse::kTaken) continue;
    // Whatever no parser took must be a name: a leading dash makes it an unknown option, and a
    // third name is bad usage.
    if (argv[i][0] == '-' || nameCount == 2) return false;
    names[nameCount++] = argv[i];
  }
  if (nameCount != 2) return false;
  *in = names[0];
  out->path = names[1];
  return writableName(*out);
}

bool openInputImage(const char *path) {
  setFileName(path);
  return openImage(nullptr);
}

static bool endsWithGif(const char *path) {
  const size_t length = std::strlen(path);
  return length >= 4 && strcasecmp(path + length - 4, ".gif") == 0;
}

// The compression asked for at bitCount bits; -1 when --rle cannot give one.
static int32_t chosenCompression(const OutputOptions &options, bool gif, int bitCount) {
  // BI_RGB is 0, so the -1 for a refusal cannot be mistaken for a compression. With --rle, 8 bits
  // give BI_RLE8 and 24 bits give -1.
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
  // An image that already fits is left untouched, without a trip through the device bitmap.
  if (header.biBitCount == bitCount && header.biCompression == compression) return true;
  if (!viewer.imageBitmap) viewer.imageBitmap = dibToBitmap(viewer.imageDib, viewer.imagePalette);
  if (!viewer.imageBitmap) return false;
  HGLOBAL converted = bitmapToDib(viewer.imageBitmap, compression, bitCount, viewer.imagePalette);
  // The old block is freed only once the new one exists, so a failed conversion keeps the current
  // image.
  if (!converted) return false;
  // Both handles may name the same block. The header handle has to move along before the free, or
  // it would be left pointing at released memory.
  if (viewer.imageHeader == viewer.imageDib) viewer.imageHeader = converted;
  GlobalFree(viewer.imageDib);
  viewer.imageDib = converted;
  return true;
}

int writeOutputImage(const OutputOptions &options) {
  // The options outrank the name: --bmp with "x.gif" writes a BMP.
  const bool gif = options.forceGif || (!options.forceBmp && endsWithGif(options.path));
  if (options.interlace && !gif) {
    std::fprintf(stderr, "glimra-tool: --interlace is for a GIF output only\n");
    return kExitUsage;
  }
  BITMAPINFOHEADER header;
  if (!readDibInfo(viewer.imageHeader, &header)) return kExitFailed;
  // Without --bpp the image's own depth counts, so a 24-bit image going to a GIF is refused below
  // until a smaller depth is given.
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
  if (!prepareDib(bitCount, static_cast<uint32_t>(compression))) {
    showWarning("Unable to save the specified file");
    return kExitFailed;
  }
  if (gif) {
    if (writeGif(options.path, viewer.imageDib, options.interlace)) return kExitDone;
    showWarning("Unable to save GIF File");
    return kExitFailed;
  }
  if (writeBmp(options.path, viewer.imageDib)) return kExitDone;
  showWarning("Unable to save the specified file");
  return kExitFailed;
}
