// glimra-tool info FILE: one line "KIND WIDTHxHEIGHTxBITS COMPRESSION COLOURS"
// from the header the viewer reads; for a GIF then its frames, loop count
// and transparency, and a line for each frame.
#include <cstdio>

#include "glimra/app/image_file.h"
#include "glimra/image/dib_model.h"
#include "glimra/platform/platform.h"
#include "glimra/tools/glimra-tool/commands.h"
#include "glimra/tools/glimra-tool/gif_frames.h"
#include "glimra/tools/glimra-tool/image_io.h"
#include "glimra/tools/glimra-tool/tool_messages.h"

// RGB is the answer for every value but the two RLE ones, not just for BI_RGB.
static const char *compressionName(DWORD compression) {
  switch (compression) {
    case BI_RLE8:
      return "RLE8";
    case BI_RLE4:
      return "RLE4";
    default:
      return "RGB";
  }
}

// The colour table's entries; a picture of more bits per pixel has none, its
// pixels are colours themselves.
static void printColours(const BITMAPINFOHEADER &header) {
  if (header.biBitCount > 8) {
    std::printf("truecolour\n");
  } else {
    std::printf("%u\n", static_cast<unsigned>(header.biClrUsed));
  }
}

static const char *disposalName(int disposal) {
  static const char *const kNames[] = {"unspecified", "leave", "background", "previous"};
  // Both ends of the range are checked before the index is used, so a disposal of 4 or more, or a
  // negative one, prints "reserved".
  return disposal >= 0 && disposal < 4 ? kNames[disposal] : "reserved";
}

static bool anyTransparent(const GifAnimation &a) {
  for (size_t i = 0; i < a.frames.size(); ++i) {
    // Index 0 is a real palette entry, so only a negative index means the frame has no transparent
    // colour. One such frame is enough for a yes.
    if (gifFrameImage(a, static_cast<int>(i)).control.transparentIndex >= 0) return true;
  }
  return false;
}

// The frames of the GIF at path; an exit code.
static int printGifFrames(const char *path) {
  GifFile gif;
  if (openGifFile(path, &gif) != GifFileOpen::kOpened) return kExitFailed;
  const GifAnimation &a = gif.animation;
  std::printf("frames %zu\n", a.frames.size());
  // A negative count stands for a file without a loop count, which must be told apart from 0, a
  // loop without end.
  if (a.blocks.loopCount < 0) {
    std::printf("loop none\n");
  } else if (a.blocks.loopCount == 0) {
    std::printf("loop forever\n");
  } else {
    std::printf("loop %d\n", a.blocks.loopCount);
  }
  std::printf("transparent %s\n", anyTransparent(a) ? "yes" : "no");
  for (size_t i = 0; i < a.frames.size(); ++i) {
    const GifImage &image = gifFrameImage(a, static_cast<int>(i));
    // Frames are numbered from 1 here though indexed from 0. GIF delays are in hundredths of a
    // second, so a delay of 7 prints as 70 ms.
    std::printf("frame %zu at %d,%d size %dx%d delay %d ms disposal %s\n", i + 1, image.left, image.top, image.width,
                image.height, 10 * image.control.delay, disposalName(image.control.disposal));
  }
  // Checked last, so a cut file still gets its frame lines before the command fails.
  return reportCutFile(path, gif) ? kExitFailed : kExitDone;
}

int runInfo(int argc, char **argv) {
  std::vector<const char *> operands;
  const ArgumentParse parse = parseToolArguments(argc, argv, {}, {"FILE"}, &operands);
  if (parse != ArgumentParse::kParsed) return exitCodeOf(parse);
  const HFILE file = openInputFile(operands[0]);
  if (file == HFILE_ERROR) return kExitFailed;
  // Zeroed first, so a file too short to fill both bytes compares unequal to "BM" below.
  char magic[2] = {};
  _lread(file, magic, sizeof magic);
  // The two bytes read for the magic are given back, since readImageHeader must start at the
  // beginning of the file.
  _llseek(file, 0, 0);
  bool isGif = false;
  HGLOBAL block = readImageHeader(file, &isGif);
  // The header is in block by now; closing here covers both the failing and the normal way out. A
  // GIF is opened again by its path in printGifFrames.
  _lclose(file);
  BITMAPINFOHEADER header;
  if (!readDibInfo(block, &header)) {
    toolMessage("Unable to read image description");
    return kExitFailed;
  }
  GlobalFree(block);
  // DIB is what remains when the file is neither a GIF nor starts with "BM".
  const char *kind = isGif ? "GIF" : (magic[0] == 'B' && magic[1] == 'M') ? "BMP" : "DIB";
  // The line is left open after the compression; printColours adds the last word and the newline,
  // as in "BMP 640x480x8 RGB 256".
  std::printf("%s %dx%dx%d %s ", kind, static_cast<int>(header.biWidth), static_cast<int>(header.biHeight),
              header.biBitCount, compressionName(header.biCompression));
  printColours(header);
  return isGif ? printGifFrames(operands[0]) : kExitDone;
}
